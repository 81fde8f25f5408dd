#include "Common/Request/XPNetworkManager.h"

#include "UIKit/UIApplication.h"

int64_t XPNetworkManager::count_ = 0;

int64_t XPNetworkManager::requestCount() { return count_; }

void XPNetworkManager::requestStarted() {
    if (++count_ >= 1) UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(true);
}

void XPNetworkManager::requestFinished() {
    if (--count_ <= 0) UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(false);
}
