#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ConnectionLimits.h"
#include "DemoCatalog.h"
#include "DonationLedger.h"
#include "EndpointTable.h"
#include "FollowStore.h"
#include "PictureFactory.h"
#include "PictureUploads.h"
#include "RecordedRequest.h"
#include "RequestRecorder.h"
#include "ScriptBook.h"
#include "ScriptedAnswer.h"
#include "StopSignal.h"
#include "UserStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The local stand-in of the platform's HTTP API, serving the seeded demo data on 127.0.0.1.
//
//   /opennews/app/<name>     API endpoints (JSON envelopes); unknown names answer ERROR_NOT_IMPLEMENTED
//   /images/<name>.png       demo pictures drawn with cairo
//   /uploads/<name>.jpg      avatar pictures uploaded by users
//   /help.html, /about.html  small web pages
//   /files/original/<path>   attachment files (.pdf, .txt)
//   /pay/alipay, /pay/weixin/paid   the payment providers' pages that pay an order (?orderId=<id>)
//
// Tests may replace any answer with a scripted one and read every request received.
class PlatformServer {
public:
    static const std::string apiPrefix;         // "/opennews/"
    static const std::string attachmentPrefix;  // "/files/original"

    PlatformServer();
    ~PlatformServer();
    PlatformServer(const PlatformServer&) = delete;
    PlatformServer& operator=(const PlatformServer&) = delete;

    // Binds 127.0.0.1 (0: an ephemeral port) and serves on a background thread. Returns the bound port,
    // or -1 when the port cannot be bound. The server accepts connections once this returns.
    int start(int port = 0);
    // Stops serving; requests held by a delay, a closed gate or `neverAnswer` are dropped. Returns promptly.
    void stop();
    bool isRunning() const;

    int port() const;
    std::string baseURL() const;            // "http://127.0.0.1:<port>"
    std::string apiBaseURL() const;         // baseURL() + "/opennews/"
    std::string attachmentBaseURL() const;  // baseURL() + "/files/original"

    // `endpointPath` is an API path such as "app/getHome", or a full request path starting with "/"
    // ("/images/project-1001.png"). The answer replaces the normal one until clearScripts().
    void script(const std::string& endpointPath, ScriptedAnswer answer);
    void clearScripts();

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& endpointPath) const;  // same path forms as script()
    void clearRequests();

    DemoCatalog& catalog();
    UserStore& users();
    DonationLedger& donations();
    FollowStore& follows();
    EndpointTable& endpoints();                                // add endpoints before start()
    void setConnectionLimits(const ConnectionLimits& limits);  // before start()

    // For trying the app with costly pictures: every project picture drawn at a size, or every picture
    // an answer whose body never ends.
    struct PictureTrial {
        std::optional<PictureFactory::Size> projectPictureSize;
        bool endlessPictures = false;
    };
    void setPictureTrial(const PictureTrial& trial);  // before start()

private:
    static std::string scriptKey(const std::string& requestPath);
    static std::string requestPath(const std::string& endpointPath);
    static RecordedRequest recordOf(const httplib::Request& request);

    void handle(const httplib::Request& request, httplib::Response& response);
    bool answerScripted(const ScriptedAnswer& answer, const httplib::Request& request, httplib::Response& response);
    bool waitForGate(AnswerGate& gate);  // false when the server stopped first
    void answerNormally(const httplib::Request& request, httplib::Response& response);
    void answerAPI(const std::string& endpointPath, const httplib::Request& request, httplib::Response& response);
    void answerPicture(const std::string& fileName, httplib::Response& response);
    void answerUploadedPicture(const std::string& fileName, httplib::Response& response);
    void dropConnection(const httplib::Request& request);
    // `start`, then bytes until the client goes or the server stops.
    void answerEndlessly(std::string start, const std::string& contentType, httplib::Response& response);

    DemoCatalog catalog_;
    UserStore users_;
    DonationLedger donations_;
    FollowStore follows_;
    EndpointTable endpoints_;
    PictureFactory pictures_;
    PictureUploads uploads_;
    ScriptBook scripts_;
    RequestRecorder recorder_;
    StopSignal stopping_;
    ConnectionLimits connectionLimits_;
    bool endlessPictures_ = false;

    mutable std::mutex lifecycleMutex_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    std::atomic<bool> listenerFinished_{false};
    std::atomic<int> port_{0};
};
