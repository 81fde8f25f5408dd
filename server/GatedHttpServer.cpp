#include "GatedHttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include "RequestGate.h"
#include "RequestStream.h"

// The library hands each accepted connection to its task queue and stops the queue when it stops
// listening. This queue passes the connection straight on to the gate, on the accepting thread.
class GatedHttpServer::Serving : public httplib::TaskQueue {
public:
    explicit Serving(GatedHttpServer& server) : server_(server) {}
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { server_.endServing(); }

private:
    GatedHttpServer& server_;
};

GatedHttpServer::GatedHttpServer(const ConnectionLimits& limits) : limits_(limits) {
    set_keep_alive_max_count(limits.maxRequestsPerConnection);
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.idleTimeout).count());
    // Longer bodies are refused (413); the gate drops them as they arrive.
    set_payload_max_length(limits.maxBodyBytes);
    new_task_queue = [this] {
        workers_ = std::make_unique<httplib::ThreadPool>(limits_.workerCount);
        gate_ = std::make_unique<RequestGate>(limits_, [this](ArrivedRequest request) {
            // Shared, as the pool copies its jobs: a body is not copied with one.
            auto shared = std::make_shared<ArrivedRequest>(std::move(request));
            workers_->enqueue([this, shared] { answerOneRequest(std::move(*shared)); });
        });
        return new Serving(*this);
    };
}

GatedHttpServer::~GatedHttpServer() { endServing(); }

size_t GatedHttpServer::waitingConnectionCount() const { return gate_ ? gate_->waitingCount() : 0; }

bool GatedHttpServer::process_and_close_socket(socket_t sock) {
    gate_->admit(sock, 0);
    return true;
}

void GatedHttpServer::answerOneRequest(ArrivedRequest request) {
    const int fd = request.fd;
    RequestStream stream(fd, std::move(request.taken), request.requestBytes,
                         std::chrono::steady_clock::now() + limits_.bodyDeadline, limits_.writeTimeout);
    const bool lastAllowed = request.requestsServed + 1 >= limits_.maxRequestsPerConnection;
    const bool closeAfter = lastAllowed || !request.keepsConnection;
    bool clientClosed = false;
    const bool answered = process_request(stream, closeAfter, clientClosed, nullptr);
    if (answered && !closeAfter && !clientClosed && is_running()) {
        gate_->admit(fd, request.requestsServed + 1);
        return;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void GatedHttpServer::endServing() {
    // The gate first, so that no more work comes; then the workers finish what they hold.
    if (gate_) gate_->stop();
    if (workers_) workers_->shutdown();
    workers_.reset();
    gate_.reset();
}
