/*
 * A file's body bytes together with the content type to send it with.
 */
#pragma once

#include <string>

struct ServedFile {
    std::string body;
    std::string contentType;
};
