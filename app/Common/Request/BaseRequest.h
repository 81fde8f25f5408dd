#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSError.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSObject.h"
#include "Foundation/NSURLRequest.h"

// One call of the platform's API. A subclass chooses the path and fills the parameters;
// the caller sets the two closures and sends. Requests must be owned by a shared_ptr:
// a sent request keeps itself alive until its answer has been handled.
class BaseRequest : public NSObject {
public:
    // The answer is the closure's for the call: it may move parts out of it instead of copying them.
    using SuccessCallBack = std::function<void(JSON& answer)>;
    using FailureCallBack = std::function<void(const NSError& error)>;
    using QueryParams = std::map<std::string, std::string>;
    using AccessTokenRejectedHandler = std::function<void()>;

    BaseRequest() = default;

    const std::string& path() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    const QueryParams& getParams() const { return getParams_; }
    void setGetParams(QueryParams params) { getParams_ = std::move(params); }
    // A JSON object; a non-empty one makes the request a POST with a JSON body.
    const JSON& postParams() const { return postParams_; }
    void setPostParams(JSON params) { postParams_ = std::move(params); }
    void setSuccessCallBack(SuccessCallBack callBack) { successCallBack_ = std::move(callBack); }
    void setFailureCallBack(FailureCallBack callBack) { failureCallBack_ = std::move(callBack); }

    void sendRequest();

    // Runs on the main thread before the success closure of every answer saying that the platform
    // rejected the access token. Start-up installs what the app does then; without a handler the answer
    // only reaches the success closure.
    static void setAccessTokenRejectedHandler(AccessTokenRejectedHandler handler);

    static NSError urlError() { return {"url error", 1000}; }
    static NSError requestError() { return {"request error", 1001}; }

    // Answers of at least this size are decoded before they reach the main loop.
    static constexpr size_t kDecodedOnSessionThreadBytes = 64 * 1024;

protected:
    // Builds the URL request; nullptr when none can be built. A subclass with its own body format
    // overrides it and may report why with failBuilding().
    virtual std::shared_ptr<NSMutableURLRequest> newRequest(const std::string& path, const QueryParams& getParams,
                                                            const JSON& postParams);
    void failBuilding(const NSError& error) { buildError_ = error; }
    // Base address + path + encoded query, with the JSON content type; nullptr for an invalid address.
    static std::shared_ptr<NSMutableURLRequest> requestForPath(const std::string& path, const QueryParams& getParams);

private:
    // An answer on its way to the main loop: its bytes, or what they decoded to when they were decoded on the
    // way. Neither when no bytes came or they are not JSON.
    struct Answer {
        std::optional<std::string> bytes;
        std::optional<JSON> decoded;
    };
    static Answer takeAnswer(std::optional<std::string> data);
    // The answer's bytes as JSON; nothing when they are not JSON. Any thread.
    static std::optional<JSON> decodeAnswer(const std::string& data);
    void handleAnswer(Answer& answer, const std::optional<NSError>& transportError);
    void reportFailure(const NSError& error);
    static void reportRejectedAccessToken(const JSON& answer);
    static AccessTokenRejectedHandler& accessTokenRejectedHandler();

    std::string path_;
    QueryParams getParams_;
    JSON postParams_ = JSON::object();
    SuccessCallBack successCallBack_;
    FailureCallBack failureCallBack_;
    std::optional<NSError> buildError_;
};
