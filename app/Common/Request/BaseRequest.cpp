#include "Common/Request/BaseRequest.h"

#include "Common/BaseModel.h"
#include "Common/Logging.h"
#include "Common/Request/ApiPaths.h"
#include "Common/Request/JsonString.h"
#include "Common/Request/XPNetworkManager.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLResponse.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/PercentEncoding.h"

namespace {

std::string encodeQueryComponent(const std::string& text) {
    return stringByAddingPercentEncodingWithAllowedCharacters(text, kURLUnreservedCharacters).value_or("");
}

std::string queryString(const BaseRequest::QueryParams& params) {
    std::string query;
    for (const auto& [key, value] : params) {
        if (!query.empty()) query += '&';
        query += encodeQueryComponent(key) + '=' + encodeQueryComponent(value);
    }
    return query;
}

}  // namespace

std::shared_ptr<NSMutableURLRequest> BaseRequest::requestForPath(const std::string& path,
                                                                 const QueryParams& getParams) {
    std::string address = apiBaseURLString() + path;
    if (!getParams.empty()) address += '?' + queryString(getParams);
    auto url = NSURL::URLWithString(address);
    if (!url) return nullptr;
    auto request = NSMutableURLRequest::requestWithURL(url, NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request->setValueForHTTPHeaderField("application/json", "Content-Type");
    return request;
}

std::shared_ptr<NSMutableURLRequest> BaseRequest::newRequest(const std::string& path, const QueryParams& getParams,
                                                             const JSON& postParams) {
    auto request = requestForPath(path, getParams);
    if (!request) return nullptr;
    if (!postParams.empty()) {
        auto body = jsonString(postParams);
        if (!body) {
            // Sending a write as a plain read would report a success that never happened.
            failBuilding(requestError());
            return nullptr;
        }
        request->setHTTPMethod("POST");
        request->setHTTPBody(*body);
    }
    return request;
}

namespace {
// One line per answer: its status and address (the address prints the access token masked).
void logAnswer(const NSHTTPURLResponse& answer) {
    debugLog("answer " + std::to_string(answer.statusCode()) + " " +
             (answer.URL() ? answer.URL()->description() : std::string("(no address)")));
}
}  // namespace

void BaseRequest::sendRequest() {
    buildError_.reset();
    auto request = newRequest(path(), getParams(), postParams());
    if (!request) {
        reportFailure(buildError_.value_or(urlError()));
        return;
    }
    XPLog("Send request URL-->: " + request->description());
    XPLog("post string-->: " + std::to_string(request->HTTPBody() ? request->HTTPBody()->size() : 0) + " bytes");

    auto self = sharedAs<BaseRequest>();
    auto task = NSURLSession::sharedSession()->dataTaskWithRequest(
        request, [self](std::optional<std::string> data, std::shared_ptr<NSURLResponse> response,
                        std::optional<NSError> error) mutable {
            // The request goes with its answer, so that it is freed on the main loop; the answer is handed on
            // before its log line is written. Answers reach the main loop in the order they ended.
            Answer answer = takeAnswer(std::move(data));
            dispatch_async(dispatch_get_main_queue(),
                           [self = std::move(self), answer = std::move(answer), error = std::move(error)]() mutable {
                               self->handleAnswer(answer, error);
                           });
            if (auto http = std::dynamic_pointer_cast<NSHTTPURLResponse>(response)) logAnswer(*http);
        });
    XPNetworkManager::requestStarted();
    task->resume();
}

// A large answer is decoded here, on the session's thread: its decoding would hold the main loop up (tens of
// milliseconds a megabyte). A small one goes as it came and is decoded on the main loop, where it takes less
// than the wait for another thread's decoding would add to its way.
BaseRequest::Answer BaseRequest::takeAnswer(std::optional<std::string> data) {
    Answer answer;
    if (data && data->size() >= kDecodedOnSessionThreadBytes)
        answer.decoded = decodeAnswer(*data);
    else
        answer.bytes = std::move(data);
    return answer;
}

std::optional<JSON> BaseRequest::decodeAnswer(const std::string& data) {
    XPLog("请求到的数据-->" + std::to_string(data.size()) + " bytes");
    return NSJSONSerialization::JSONObjectWithData(data);
}

void BaseRequest::handleAnswer(Answer& taken, const std::optional<NSError>& transportError) {
    std::optional<JSON>& answer = taken.decoded;
    if (taken.bytes) answer = decodeAnswer(*taken.bytes);
    if (answer) {
        reportRejectedAccessToken(*answer);
        if (successCallBack_) successCallBack_(*answer);
        // The decoded answer's hundreds of values are freed off the main loop.
        dispatch_async(dispatch_get_global_queue(), [doomed = std::move(*answer)]() mutable { doomed = nullptr; });
    } else {
        reportFailure(transportError.value_or(requestError()));
    }
    XPNetworkManager::requestFinished();
}

BaseRequest::AccessTokenRejectedHandler& BaseRequest::accessTokenRejectedHandler() {
    static auto* handler = new AccessTokenRejectedHandler();
    return *handler;
}

void BaseRequest::setAccessTokenRejectedHandler(AccessTokenRejectedHandler handler) {
    accessTokenRejectedHandler() = std::move(handler);
}

void BaseRequest::reportRejectedAccessToken(const JSON& answer) {
    auto handler = accessTokenRejectedHandler();  // a copy: the handler may install another one
    if (!handler) return;
    auto envelope = std::make_shared<BaseModel>();
    if (envelope->parseWithJsonObject(answer) && envelope->isAccessTokenError()) handler();
}

void BaseRequest::reportFailure(const NSError& error) {
    if (failureCallBack_) failureCallBack_(error);
}
