/*
 * Each controller is created only through the file-URL factory. Presenting a preview or an open-in
 * menu records a Presentation in a static list and puts a strong reference in a second static
 * list, which holds the controller for as long as it shows anything. Dismissing, or the menu's
 * end, removes that reference through updateKeptAlive. Callbacks from the preview screen and the
 * sheet are weakBind wrappers, so they never keep the controller alive. The application's ending
 * runs releaseShown, which lets go of them all.
 */
#include "UIDocumentInteractionController.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "DocumentOpenInSheet.h"
#include "DocumentPreviewController.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/WeakBind.h"
#include "UIApplication.h"
#include "UINavigationController.h"

namespace {

std::vector<UIDocumentInteractionController::Presentation>& recorded() {
    static std::vector<UIDocumentInteractionController::Presentation> presentations;
    return presentations;
}

// What the system holds while a preview or menu is on screen.
std::vector<std::shared_ptr<UIDocumentInteractionController>>& shownControllers() {
    static std::vector<std::shared_ptr<UIDocumentInteractionController>> controllers;
    // Registered once, on the first use of the list, so the ending release is hooked up only when
    // a controller has been shown.
    [[maybe_unused]] static const bool releasedAtEnd =
        UIApplication::addEndingRelease(&UIDocumentInteractionController::releaseShown);
    return controllers;
}

}  // namespace

std::shared_ptr<UIDocumentInteractionController> UIDocumentInteractionController::interactionControllerWithURL(
    std::shared_ptr<NSURL> url) {
    // The private Key makes this factory the only way to construct one, so url_ is never null.
    if (!url || !url->isFileURL()) return nullptr;
    return std::make_shared<UIDocumentInteractionController>(Key{}, std::move(url));
}

UIDocumentInteractionController::UIDocumentInteractionController(Key, std::shared_ptr<NSURL> url)
    : url_(std::move(url)) {}

std::string UIDocumentInteractionController::name() const { return lastPathComponent(url_->path()); }

bool UIDocumentInteractionController::previewShowsSummaryOnly() const {
    return DocumentPreviewController::contentFor(url_->path()) == DocumentPreviewController::Content::Summary;
}

bool UIDocumentInteractionController::isReadableFile() const {
    const std::string path = url_->path();
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool UIDocumentInteractionController::presentPreviewAnimated(bool animated) {
    if (!isReadableFile()) return false;
    auto listener = delegate();
    auto presenter = listener ? listener->documentInteractionControllerViewControllerForPreview(*this) : nullptr;
    if (!presenter) return false;
    // Set before the screen is presented because the summary handler can run inside
    // presentPreviewScreen, and previewDidShowSummary ignores it unless showingPreview_ is true.
    showingPreview_ = true;
    recorded().push_back({PresentationKind::Preview, url_->path(), animated, presenter, nullptr, {}});
    updateKeptAlive();
    presentPreviewScreen(*presenter, animated);
    return true;
}

void UIDocumentInteractionController::presentPreviewScreen(UIViewController& presenter, bool animated) {
    auto preview = std::make_shared<DocumentPreviewController>(
        url_->path(), weakBind(this, [](UIDocumentInteractionController& self) { self.dismissPreviewAnimated(true); }));
    preview->setOpenInAction(weakBind(this, [](UIDocumentInteractionController& self) {
        if (auto screen = self.previewScreen())
            self.presentOpenInMenuFromRect(screen->view()->bounds(), screen->view().get(), true);
    }));
    preview->setSummaryShownAction(weakBind(this, &UIDocumentInteractionController::previewDidShowSummary));
    auto screen = UINavigationController::initWithRootViewController(preview);
    presenter.presentViewController(screen, animated);
    // Kept, weakly, only when the presentation took effect.
    if (screen->presentingViewController()) previewScreen_ = screen;
}

bool UIDocumentInteractionController::presentOpenInMenuFromRect(CGRect rect, UIView* inView, bool animated) {
    if (!inView || !isReadableFile()) return false;
    // A menu already on screen counts as shown, and no second sheet or record is made.
    if (showingMenu_) return true;
    showingMenu_ = true;
    recorded().push_back({PresentationKind::OpenInMenu, url_->path(), animated, {}, inView, rect});
    updateKeptAlive();
    // Turns the raw view pointer into a shared one for the sheet.
    auto view = std::dynamic_pointer_cast<UIView>(inView->weak_from_this().lock());
    openInSheet_ = DocumentOpenInSheet::show(url_, view, weakBind(this, &UIDocumentInteractionController::menuDidEnd));
    return true;
}

void UIDocumentInteractionController::previewDidShowSummary() {
    if (showingPreview_ && previewSummaryHandler_) previewSummaryHandler_();
}

void UIDocumentInteractionController::dismissPreviewAnimated(bool animated) {
    showingPreview_ = false;
    auto screen = previewScreen_.lock();
    previewScreen_.reset();
    if (screen && screen->presentingViewController()) screen->dismissViewControllerAnimated(animated);
    updateKeptAlive();
}

// Taking the sheet away ends the menu (menuDidEnd).
void UIDocumentInteractionController::dismissMenuAnimated(bool) {
    // menuDidEnd can drop the last strong reference. The sheet's dismiss may also call menuDidEnd,
    // and the showingMenu_ check turns the second call into nothing.
    auto keepAlive = sharedAs<UIDocumentInteractionController>();
    if (auto sheet = openInSheet_) sheet->dismiss();
    menuDidEnd();
}

void UIDocumentInteractionController::menuDidEnd() {
    if (!showingMenu_) return;
    showingMenu_ = false;
    openInSheet_ = nullptr;
    updateKeptAlive();
}

void UIDocumentInteractionController::updateKeptAlive() {
    auto& shown = shownControllers();
    // Finds this controller's own strong reference, if any.
    auto self = std::find_if(shown.begin(), shown.end(), [this](const auto& c) { return c.get() == this; });
    const bool showing = showingPreview_ || showingMenu_;
    if (showing && self == shown.end()) shown.push_back(sharedAs<UIDocumentInteractionController>());
    // Erasing may release this controller: nothing touches it afterwards.
    if (!showing && self != shown.end()) shown.erase(self);
}

const std::vector<UIDocumentInteractionController::Presentation>& UIDocumentInteractionController::presentations() {
    return recorded();
}

void UIDocumentInteractionController::resetPresentations() {
    recorded().clear();
    releaseShown();
}

void UIDocumentInteractionController::releaseShown() {
    // The list is moved out first so that controllers destroyed as the local copy goes do not run
    // while the static list is being changed. The flags are reset so that controllers still held
    // elsewhere stop reporting that they are showing.
    auto shown = std::move(shownControllers());
    shownControllers().clear();
    for (auto& controller : shown) {
        controller->showingPreview_ = controller->showingMenu_ = false;
        controller->openInSheet_ = nullptr;
    }
}

size_t UIDocumentInteractionController::shownControllerCount() { return shownControllers().size(); }
