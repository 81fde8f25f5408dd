#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/HTTPSessionManager.h"

// Downloads attachment files, one file per attachment name, into a folder of their own under the documents
// folder (Documents/Attachments): a name the server gives can never replace a file the app stores itself.
class NetworkTools : public HTTPSessionManager {
public:
    // The stored file's path, or the error; on the main queue.
    using Finished = std::function<void(std::optional<std::string> path, std::optional<NSError> error)>;

    // Largest attachment accepted, in bytes.
    static constexpr uint64_t kMaximumAttachmentBytes = 64ull * 1024 * 1024;
    // The longest a download may go without a byte, in seconds; a slow one that keeps coming is not ended.
    static constexpr double kTimeoutInterval = 30;
    static constexpr const char* kAttachmentsFolderName = "Attachments";

    static std::shared_ptr<NetworkTools> shareInstance();
    NetworkTools();

    // Starts downloading `address` (escaped here) into Documents/Attachments/<documentName reduced to one
    // safe path component, cut to a name the file system takes>. Returns false and never calls `finished` when the name
    // is unusable or no URL can be made; otherwise `finished` runs once: with the path after the file was put in place,
    // or with the error of a failed transfer, a status outside 2xx or a failed write (no file is replaced then).
    bool documentDownload(const std::string& address, const std::string& documentName, Finished finished);

    // Documents/Attachments, created (mode 0700) when missing, anything else in its place moved aside;
    // nothing when there is no such folder afterwards.
    static std::optional<std::string> attachmentsDirectory();
    // The last path component of the name (after any '/' or '\'), without NUL bytes; nothing when that is
    // empty, "." or "..".
    static std::optional<std::string> safeDocumentName(const std::string& documentName);
    // The name a safe document name is stored under where names take at most `nameLimit` bytes: the name itself when
    // it fits, else its start cut between two characters, "~", the first 16 hexadecimal digits of the whole name's
    // SHA-1 and its extension (up to 16 bytes). One attachment name always maps to one file, two never to the same.
    static std::string storedFileName(const std::string& safeName, size_t nameLimit);
    // The longest file name the folder's file system takes, in bytes (255 at most).
    static size_t fileNameLimit(const std::string& folder);
    // Spaces, non-ASCII bytes and other characters that may not stand in a URL become %XX; valid %XX
    // escapes are kept.
    static std::string escapedAddress(const std::string& address);
};
