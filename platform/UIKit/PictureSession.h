#pragma once
#include <memory>

class NSURLSession;

// The session that fetches the pictures of pages and lists. It runs apart from the shared session, so that an API
// request or a page never waits behind a page's pictures, and opens only a few connections at once (a few to one
// host, a few more in all, as browsers do): a page of thousands of pictures fetches them in turn and holds a few
// descriptors meanwhile. A picture's answer is cut at the longest picture a decoder takes.
class PictureSession {
public:
    static constexpr long kConnectionsPerHost = 6;
    static constexpr long kConnections = 16;

    static std::shared_ptr<NSURLSession> shared();
};
