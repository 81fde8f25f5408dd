/*
 * Builds download tasks on an NSURLSession whose completion places the body before reporting.
 * Inside the session's callback, placeDownload checks the outcome and moves the temporary file to
 * the caller's destination. A file that was not placed is unlinked, and the caller's completion is
 * queued on the main queue. moveDownloadedFile renames the file, or across file systems copies it
 * to a staging file beside the destination and renames that.
 */
#include "HTTPSessionManager.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSPathUtilities.h"
#include "TransportPolicy.h"

namespace {

NSError managerError(int64_t code, std::string description) {
    return NSError{HTTPSessionManagerErrorDomain, code, std::move(description)};
}

// Where the finished download ends: a path, or the error that stopped it.
struct Outcome {
    std::optional<std::string> filePath;
    std::optional<NSError> error;
};

Outcome placeDownload(const std::optional<std::string>& temporaryPath, const std::shared_ptr<NSURLResponse>& response,
                      const std::optional<NSError>& error, const HTTPSessionManager::Destination& destination) {
    // Checks run in this order: transport error, missing file or response, status, destination,
    // move; the first failure wins. Example: a 404 answer gives UnacceptableStatusCode, and the
    // destination is never asked.
    if (error) return {std::nullopt, error};
    if (!temporaryPath || !response) return {std::nullopt, TransportPolicy::URLError(NSURLErrorUnknown)};
    if (!HTTPSessionManager::isAcceptableStatus(response.get()))
        return {std::nullopt, managerError(HTTPSessionManagerErrorUnacceptableStatusCode, "unacceptable status code")};
    // A missing Destination and an empty returned path both end as NoDestination.
    std::optional<std::string> target = destination ? destination(*response) : std::nullopt;
    if (!target || target->empty())
        return {std::nullopt, managerError(HTTPSessionManagerErrorNoDestination, "no destination for the download")};
    if (!HTTPSessionManager::moveDownloadedFile(*temporaryPath, *target))
        return {std::nullopt, TransportPolicy::URLError(NSURLErrorCannotWriteToFile)};
    return {target, std::nullopt};
}

}  // namespace

HTTPSessionManager::HTTPSessionManager() : HTTPSessionManager(nullptr) {}

HTTPSessionManager::HTTPSessionManager(std::shared_ptr<NSURL> baseURL, const NSURLSessionConfiguration& configuration)
    : baseURL_(std::move(baseURL)), session_(NSURLSession::sessionWithConfiguration(configuration)) {}

HTTPSessionManager::~HTTPSessionManager() = default;

std::shared_ptr<NSURLSessionDownloadTask> HTTPSessionManager::downloadTaskWithRequest(
    std::shared_ptr<NSURLRequest> request, Destination destination, DownloadCompletion completion, std::string folder) {
    return session_->downloadTaskWithRequest(
        std::move(request),
        [destination = std::move(destination), completion = std::move(completion)](
            std::optional<std::string> temporaryPath, std::shared_ptr<NSURLResponse> response,
            std::optional<NSError> error) {
            // The session deletes its temporary file when this returns: place it now, report later. A file
            // that is not placed goes first, so that nothing of a failed download is left when it is reported.
            Outcome outcome = placeDownload(temporaryPath, response, error, destination);
            // Only a failed outcome unlinks here, and a failed unlink is ignored.
            if (outcome.error && temporaryPath) ::unlink(temporaryPath->c_str());
            if (!completion) return;
            // The response and outcome are captured by value, so they outlive this callback and
            // the session's temporary file.
            dispatch_async(dispatch_get_main_queue(),
                           [completion, response, outcome] { completion(response, outcome.filePath, outcome.error); });
        },
        std::move(folder));
}

bool HTTPSessionManager::isAcceptableStatus(const NSURLResponse* response) {
    auto http = dynamic_cast<const NSHTTPURLResponse*>(response);
    // Any response that is not an NSHTTPURLResponse is refused.
    return http && http->statusCode() >= 200 && http->statusCode() <= 299;
}

bool HTTPSessionManager::moveDownloadedFile(const std::string& temporaryPath, const std::string& destinationPath) {
    auto& files = NSFileManager::defaultManager();
    bool isDirectory = false;
    // A directory at the destination is refused, not replaced.
    if (files.fileExistsAtPath(destinationPath, &isDirectory) && isDirectory) return false;
    if (files.replaceItemAtPath(destinationPath, temporaryPath)) return true;
    // Only a cross-device rename (EXDEV) falls back to copying. errno is read as replaceItemAtPath
    // left it.
    if (errno != EXDEV) return false;
    std::string staging;
    // The staging file sits in the destination's folder, so the final replace stays on one file
    // system and the destination never holds a half-copied file.
    const int fd = files.createTemporaryFile(stringByDeletingLastPathComponent(destinationPath),
                                             lastPathComponent(destinationPath), staging);
    if (fd < 0) return false;
    std::error_code error;
    const bool placed =
        std::filesystem::copy_file(temporaryPath, staging, std::filesystem::copy_options::overwrite_existing, error) &&
        files.replaceItemAtPath(destinationPath, staging);
    // A failed copy or replace removes the staging file; the descriptor is closed either way.
    if (!placed) ::unlink(staging.c_str());
    ::close(fd);
    return placed;
}
