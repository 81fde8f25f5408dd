#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ServedFile.h"

// The files served under /files/original/: any "<folders>/<name>.pdf" is a generated one-page PDF
// report and any "<folders>/<name>.txt" a short text; names use letters, digits, '-', '_' and '.'.
// A path with an empty, "." or ".." component, or another extension, is not served.
class AttachmentFiles {
public:
    static bool isSafePath(const std::string& relativePath);
    static std::optional<ServedFile> file(const std::string& relativePath);
    // The length in bytes of the file served at the path (0 when none is), worked out once per path.
    static size_t fileSize(const std::string& relativePath);
    static std::string renderPDF(const std::string& seedText);
};
