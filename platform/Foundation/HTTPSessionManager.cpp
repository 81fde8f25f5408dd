#include "HTTPSessionManager.h"

#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSPathUtilities.h"
#include "NSUUID.h"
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
    if (error) return {std::nullopt, error};
    if (!temporaryPath || !response) return {std::nullopt, TransportPolicy::URLError(NSURLErrorUnknown)};
    if (!HTTPSessionManager::isAcceptableStatus(response.get()))
        return {std::nullopt, managerError(HTTPSessionManagerErrorUnacceptableStatusCode, "unacceptable status code")};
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
    std::shared_ptr<NSURLRequest> request, Destination destination, DownloadCompletion completion) {
    return session_->downloadTaskWithRequest(
        std::move(request), [destination = std::move(destination), completion = std::move(completion)](
                                std::optional<std::string> temporaryPath, std::shared_ptr<NSURLResponse> response,
                                std::optional<NSError> error) {
            // The session deletes its temporary file when this returns: place it now, report later.
            Outcome outcome = placeDownload(temporaryPath, response, error, destination);
            if (!completion) return;
            dispatch_async(dispatch_get_main_queue(),
                           [completion, response, outcome] { completion(response, outcome.filePath, outcome.error); });
        });
}

bool HTTPSessionManager::isAcceptableStatus(const NSURLResponse* response) {
    auto http = dynamic_cast<const NSHTTPURLResponse*>(response);
    return http && http->statusCode() >= 200 && http->statusCode() <= 299;
}

bool HTTPSessionManager::moveDownloadedFile(const std::string& temporaryPath, const std::string& destinationPath) {
    auto& files = NSFileManager::defaultManager();
    bool isDirectory = false;
    if (files.fileExistsAtPath(destinationPath, &isDirectory) && isDirectory) return false;
    const std::string folder = stringByDeletingLastPathComponent(destinationPath);
    const std::string staging = stringByAppendingPathComponent(folder, ".download-" + NSUUID::UUIDString() + ".part");
    if (!files.copyItemAtPath(temporaryPath, staging)) return false;
    if (files.replaceItemAtPath(destinationPath, staging)) return true;
    files.removeItemAtPath(staging);
    return false;
}
