#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "NSError.h"
#include "NSObject.h"
#include "NSURLSession.h"

// A small HTTP session manager over NSURLSession download tasks: a download ends in a file at a
// destination the caller chooses from the answer, and the completion runs on the main queue.
//
// A download succeeds only with a 2xx answer whose body could be put in place. The body arrives in a
// temporary file (in the folder the caller names: best the destination's) and is renamed over the
// destination when complete, so a failed transfer, a status outside 2xx or a failed write leaves any
// file at the destination as it was, and a kill leaves only a temporary file that the start's clean-up
// removes. Errors of its own use the domain HTTPSessionManagerErrorDomain.
inline constexpr const char* HTTPSessionManagerErrorDomain = "HTTPSessionManagerErrorDomain";
enum HTTPSessionManagerErrorCode : int64_t {
    HTTPSessionManagerErrorUnacceptableStatusCode = -1011,  // status outside 200...299
    HTTPSessionManagerErrorNoDestination = -1012,           // the destination closure gave none
};

class HTTPSessionManager : public NSObject {
public:
    // The full path the body goes to, from the answer; nothing refuses the body.
    using Destination = std::function<std::optional<std::string>(const NSURLResponse& response)>;
    // The stored file's path on success, else the error. Runs on the main queue.
    using DownloadCompletion = std::function<void(std::shared_ptr<NSURLResponse> response,
                                                  std::optional<std::string> filePath, std::optional<NSError> error)>;

    HTTPSessionManager();
    explicit HTTPSessionManager(
        std::shared_ptr<NSURL> baseURL,
        const NSURLSessionConfiguration& configuration = NSURLSessionConfiguration::defaultSessionConfiguration());
    ~HTTPSessionManager() override;

    std::shared_ptr<NSURL> baseURL() const { return baseURL_; }
    std::shared_ptr<NSURLSession> session() const { return session_; }

    // A download task of the manager's session, not yet resumed; the body arrives in `folder` (see
    // NSURLSession::downloadTaskWithRequest).
    std::shared_ptr<NSURLSessionDownloadTask> downloadTaskWithRequest(std::shared_ptr<NSURLRequest> request,
                                                                      Destination destination,
                                                                      DownloadCompletion completion,
                                                                      std::string folder = {});

    // Puts a downloaded file at `destinationPath`: renamed there, or, from another file system, copied to a
    // temporary name in its folder first. False (and nothing changed at the destination) when it could not
    // be done.
    static bool moveDownloadedFile(const std::string& temporaryPath, const std::string& destinationPath);
    static bool isAcceptableStatus(const NSURLResponse* response);

private:
    std::shared_ptr<NSURL> baseURL_;
    std::shared_ptr<NSURLSession> session_;
};
