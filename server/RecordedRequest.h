#pragma once

#include <map>
#include <string>

#include "FormPart.h"

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;                            // decoded path, e.g. "/opennews/app/getHome"
    std::string query;                           // raw query text without '?'
    std::string body;                            // empty for a multipart form: see formParts
    std::map<std::string, std::string> headers;  // names as the client sent them
    std::map<std::string, std::string> params;   // decoded query parameters (first value of a repeated key)
    std::map<std::string, FormPart> formParts;   // parts of a multipart/form-data body (first of a repeated name)
    int remotePort = 0;                          // the client's port: tells its connections apart

    std::string header(const std::string& name) const;  // case-insensitive lookup, "" when absent
    std::string param(const std::string& name) const;   // "" when absent
};
