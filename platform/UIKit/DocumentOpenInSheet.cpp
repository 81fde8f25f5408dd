#include "DocumentOpenInSheet.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/StringHelpers.h"
#include "UIAlertView.h"
#include "UIApplication.h"

namespace {

constexpr const char* kCannotOpenTitle = "无法打开";
constexpr const char* kLinkFolderTemplate = "Opened-XXXXXX";

// ASCII letters, digits and .,_+@=- mean nothing to a shell; bytes of other characters are kept.
bool isPlainNameByte(unsigned char byte) {
    return byte >= 0x80 || std::isalnum(byte) || std::strchr("._+,@=-", byte) != nullptr;
}

std::string plainName(std::string name) {
    for (char& c : name)
        if (!isPlainNameByte(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The file as the handler is given it. Handlers put the name into shell commands (a mailcap rule, a
// terminal's title), so a name with characters a shell reads is handed over as a link of a plain name in
// a folder of its own under the app's temporary folder; nullptr when that link cannot be made.
std::shared_ptr<NSURL> handedOverURL(const std::shared_ptr<NSURL>& url) {
    const std::string path = url->path();
    const std::string name = lastPathComponent(path);
    const std::string plain = plainName(name);
    if (plain == name) return url;
    const std::string temporary = NSTemporaryDirectory();
    if (!NSFileManager::defaultManager().createDirectoryAtPath(temporary, true)) return nullptr;
    std::string folder = stringByAppendingPathComponent(temporary, kLinkFolderTemplate);
    if (::mkdtemp(folder.data()) == nullptr) return nullptr;
    const std::string link = stringByAppendingPathComponent(folder, plain);
    if (::symlink(path.c_str(), link.c_str()) != 0) return nullptr;
    return NSURL::fileURLWithPath(link);
}
constexpr const char* kAlertButtonTitle = "好";

void tellNoHandlerTookIt(const std::string& name) {
    UIAlertView::create(kCannotOpenTitle, "没有可以打开“" + nameForDisplay(name) + "”的应用", {}, kAlertButtonTitle)
        ->show();
}

}  // namespace

std::shared_ptr<DocumentOpenInSheet> DocumentOpenInSheet::show(std::shared_ptr<NSURL> url,
                                                               const std::shared_ptr<UIView>& inView,
                                                               std::function<void()> ended) {
    auto shown = std::make_shared<DocumentOpenInSheet>(Key{}, std::move(url), std::move(ended));
    const bool handled = UIApplication::sharedApplication()->canOpenDocument(shown->url_);
    std::string title = nameForDisplay(shown->url_->lastPathComponent());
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
    const std::string name = url_->lastPathComponent();
    auto handedOver = handedOverURL(url_);
    if (!handedOver) return tellNoHandlerTookIt(name);
    UIApplication::sharedApplication()->openDocument(handedOver, [name](bool opened) {
        if (!opened) tellNoHandlerTookIt(name);
    });
}
