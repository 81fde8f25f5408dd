#include "DocumentOpenInSheet.h"

#include "UIAlertView.h"
#include "UIApplication.h"

namespace {

constexpr const char* kCannotOpenTitle = "无法打开";
constexpr const char* kAlertButtonTitle = "好";

void tellNoHandlerTookIt(const std::string& name) {
    UIAlertView::create(kCannotOpenTitle, "“" + name + "”：" + DocumentOpenInSheet::kNoHandlerText, {},
                        kAlertButtonTitle)
        ->show();
}

}  // namespace

std::shared_ptr<DocumentOpenInSheet> DocumentOpenInSheet::show(std::shared_ptr<NSURL> url,
                                                               const std::shared_ptr<UIView>& inView,
                                                               std::function<void()> ended) {
    auto shown = std::make_shared<DocumentOpenInSheet>(Key{}, std::move(url), std::move(ended));
    const bool handled = UIApplication::sharedApplication()->canOpenDocument(shown->url_);
    std::string title = shown->url_->lastPathComponent();
    if (!handled) title += std::string("\n") + kNoHandlerText;
    shown->sheet_ = UIActionSheet::create(title, shown, kCancelTitle, std::nullopt,
                                          handled ? std::vector<std::string>{kOpenTitle} : std::vector<std::string>{});
    if (handled) shown->openIndex_ = shown->sheet_->firstOtherButtonIndex();
    shown->sheet_->showInView(inView);
    return shown;
}

DocumentOpenInSheet::DocumentOpenInSheet(Key, std::shared_ptr<NSURL> url, std::function<void()> ended)
    : url_(std::move(url)), ended_(std::move(ended)) {}

void DocumentOpenInSheet::dismiss() {
    if (sheet_) sheet_->dismissWithClickedButtonIndex(sheet_->cancelButtonIndex(), true);
}

void DocumentOpenInSheet::actionSheet_clickedButtonAtIndex(UIActionSheet&, int64_t index) {
    if (index == openIndex_) openWithHandler();
}

void DocumentOpenInSheet::actionSheet_didDismissWithButtonIndex(UIActionSheet&, int64_t) {
    auto ended = std::move(ended_);
    ended_ = nullptr;
    if (ended) ended();
}

void DocumentOpenInSheet::openWithHandler() {
    UIApplication::sharedApplication()->openDocument(url_, [name = url_->lastPathComponent()](bool handedOver) {
        if (!handedOver) tellNoHandlerTookIt(name);
    });
}
