#pragma once

#include <httplib.h>
#include <memory>

#include "ArrivedRequest.h"
#include "ConnectionLimits.h"

class RequestGate;

// The HTTP library's server with its connections kept by a RequestGate between requests: a worker
// takes a connection only once a whole request, body included, has arrived, answers that one request and hands the
// connection back. Clients that are slow to send, or idle with their connection kept alive, hold no
// worker and cannot keep others from being answered.
class GatedHttpServer : public httplib::Server {
public:
    explicit GatedHttpServer(const ConnectionLimits& limits);
    ~GatedHttpServer() override;

    size_t waitingConnectionCount() const;

private:
    class Serving;

    bool process_and_close_socket(socket_t sock) override;
    void answerOneRequest(ArrivedRequest request);
    void endServing();

    ConnectionLimits limits_;
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::unique_ptr<RequestGate> gate_;
};
