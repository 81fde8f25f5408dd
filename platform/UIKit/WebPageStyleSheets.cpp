/*
 * Forwards each newly asked sheet address to the shared fetcher's text load, capped per sheet in
 * bytes.
 */
#include "WebPageStyleSheets.h"

#include <utility>

#include "WebPagePictures.h"

WebPageStyleSheets::WebPageStyleSheets(std::shared_ptr<WebPagePictures> fetches) : fetches_(std::move(fetches)) {}

void WebPageStyleSheets::load(const std::string& address, const Delivery& delivery) {
    if (asked_.contains(address)) return;
    // Past the count: answered empty at once, and not recorded.
    if (asked_.size() >= kMaximumSheets) return delivery(address, std::nullopt);
    asked_.insert(address);
    fetches_->loadText(address, kMaximumBytes, delivery);
}
