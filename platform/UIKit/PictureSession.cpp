/*
 * Builds the picture session on the first call and hands every caller the same shared pointer.
 */
#include "PictureSession.h"

#include "Foundation/NSURLSession.h"
#include "ImageDecoder.h"

std::shared_ptr<NSURLSession> PictureSession::shared() {
    // A function-local static, so concurrent first calls still build the session only once.
    static const std::shared_ptr<NSURLSession> session = [] {
        auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
        configuration.timeoutFromEnvironment = true;
        configuration.maximumBodySize = ImageDecoder::kMaxEncodedBytes;
        configuration.maximumConnectionsPerHost = kConnectionsPerHost;
        configuration.maximumConnections = kConnections;
        return NSURLSession::sessionWithConfiguration(configuration);
    }();
    return session;
}
