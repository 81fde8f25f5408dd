/*
 * Runs HTTPSessionManager download tasks against a real HTTP server on loopback that is started
 * for each test, then checks where the body lands and what the completion handler reports.
 * FileServer serves a good file, a 404 page and a 500 error on a free port. download() starts a
 * task whose destination callback returns a fixed path, then spins the main run loop until the
 * handler has fired. The tests inspect the destination and the download folder on disk to show
 * that success replaces the file and every failure leaves it as it was.
 */
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Foundation/HTTPSessionManager.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "support/TestHome.h"

namespace {

// Filled in by the completion handler. `called` is what the run loop waits on, and `thread`
// records where the handler ran so the test can compare it with its own thread.
struct DownloadResult {
    bool called = false;
    std::optional<std::string> path;
    std::optional<NSError> error;
    std::thread::id thread;
};

// A loopback server with a file, an error page and a server error.
class FileServer {
public:
    FileServer() {
        server_.Get("/file.pdf", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("fresh bytes", "application/pdf");
        });
        server_.Get("/missing.pdf", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<html>not found</html>", "text/html");
        });
        server_.Get("/broken.pdf", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("server error", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks while it serves requests, so it runs on its own thread. The
        // loop below waits until the server is accepting, otherwise the first request could race
        // the server start.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FileServer() {
        // stop() has to come before join(), because listen_after_bind only returns once the server
        // is stopped; in the other order the destructor would hang.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class HTTPSessionManagerTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        folder = NSDocumentDirectory();
        target = stringByAppendingPathComponent(folder, "report.pdf");
    }

    // The body arrives in `folder`, beside the destination; a failed download leaves nothing there.
    DownloadResult download(const std::string& address, std::optional<std::string> destination) {
        // Held by a shared_ptr and captured by value, so the handler writes into storage that
        // stays valid however long the task keeps the handler.
        auto result = std::make_shared<DownloadResult>();
        auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(address));
        // The destination callback ignores the response and returns the case's path; an empty
        // optional means there is no destination at all.
        auto task = manager->downloadTaskWithRequest(
            request, [destination](const NSURLResponse&) { return destination; },
            [result](std::shared_ptr<NSURLResponse>, std::optional<std::string> path, std::optional<NSError> error) {
                result->called = true;
                result->path = std::move(path);
                result->error = std::move(error);
                result->thread = std::this_thread::get_id();
            },
            folder);
        task->resume();
        // Pumps the main run loop until `called` is set or the limit of 60 runs out. On a timeout
        // the test records a failure and still returns the unfilled result.
        EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return result->called; }, 60));
        return *result;
    }

    static std::string contents(const std::string& path) {
        return NSFileManager::defaultManager().contentsAtPath(path).value_or("<none>");
    }

    FileServer files;
    // Declared after `files`, and members are destroyed in reverse order, so the manager is gone
    // before the server is stopped and joined.
    std::shared_ptr<HTTPSessionManager> manager = std::make_shared<HTTPSessionManager>();
    std::string folder;
    std::string target;
};

TEST_F(HTTPSessionManagerTest, SuccessfulDownloadReplacesTheDestinationAndReportsOnTheMainThread) {
    // The existing bytes show that the download replaced the file instead of only creating it.
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(target, "old bytes"));

    DownloadResult result = download(files.url("/file.pdf"), target);

    EXPECT_FALSE(result.error);
    ASSERT_TRUE(result.path);
    EXPECT_EQ(*result.path, target);
    // The handler ran on the test's own thread, which is the one pumping the main run loop.
    EXPECT_EQ(result.thread, std::this_thread::get_id());
    EXPECT_EQ(contents(target), "fresh bytes");
    // The body arrived in the folder and was renamed into place: nothing else is left there.
    EXPECT_EQ(NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder),
              std::vector<std::string>{"report.pdf"});
}

TEST_F(HTTPSessionManagerTest, FailuresReportAnErrorAndLeaveTheDestinationAsItWas) {
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(target, "old bytes"));
    // A directory with a file's name, used as a destination that a downloaded file cannot replace.
    const std::string subfolder = stringByAppendingPathComponent(folder, "folder.pdf");
    ASSERT_TRUE(NSFileManager::defaultManager().createDirectoryAtPath(subfolder, false));

    struct Case {
        const char* label;
        std::string address;
        std::optional<std::string> destination;
        int64_t code;
    };
    // Port 1 on loopback is expected to refuse connections. The unwritable destination lies in
    // folders that don't exist.
    const Case cases[] = {
        {"404", files.url("/missing.pdf"), target, HTTPSessionManagerErrorUnacceptableStatusCode},
        {"500", files.url("/broken.pdf"), target, HTTPSessionManagerErrorUnacceptableStatusCode},
        {"unreachable", "http://127.0.0.1:1/file.pdf", target, NSURLErrorCannotConnectToHost},
        {"unwritable", files.url("/file.pdf"), stringByAppendingPathComponent(folder, "no/such/report.pdf"),
         NSURLErrorCannotWriteToFile},
        {"folder in the way", files.url("/file.pdf"), subfolder, NSURLErrorCannotWriteToFile},
        {"no destination", files.url("/file.pdf"), std::nullopt, HTTPSessionManagerErrorNoDestination},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DownloadResult result = download(c.address, c.destination);
        EXPECT_FALSE(result.path);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, c.code);
        // Checked after every case, so a case that damaged the file also fails every case that
        // follows it.
        EXPECT_EQ(contents(target), "old bytes");
        // The folder holds only what the test created, which shows that no partial body or
        // leftover file remains.
        EXPECT_EQ(NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder),
                  (std::vector<std::string>{"folder.pdf", "report.pdf"}));
    }
}

}  // namespace
