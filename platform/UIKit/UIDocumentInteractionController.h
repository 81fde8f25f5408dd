#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "Foundation/NSObject.h"
#include "Foundation/NSURL.h"

class DocumentOpenInSheet;
class UIDocumentInteractionController;
class UIView;
class UIViewController;

// Optional operations default to "not implemented".
class UIDocumentInteractionControllerDelegate {
public:
    virtual ~UIDocumentInteractionControllerDelegate() = default;
    // The screen that presents the preview; without one no preview can be shown.
    virtual std::shared_ptr<UIViewController> documentInteractionControllerViewControllerForPreview(
        UIDocumentInteractionController&) {
        return nullptr;
    }
};

// Offers a local file for preview or for opening in another app. A controller that is showing its
// preview or its open-in menu is kept alive until that is dismissed. What was presented is recorded
// for tests. Main thread only.
class UIDocumentInteractionController : public NSObject {
    struct Key {};

public:
    enum class PresentationKind { Preview, OpenInMenu };
    struct Presentation {
        PresentationKind kind;
        std::string path;
        bool animated = false;
        std::weak_ptr<UIViewController> presenter;  // the preview's screen
        UIView* inView = nullptr;                   // the open-in menu's view (compared only)
        CGRect rect{};
    };

    // nullptr unless the URL is a file URL.
    static std::shared_ptr<UIDocumentInteractionController> interactionControllerWithURL(std::shared_ptr<NSURL> url);
    UIDocumentInteractionController(Key, std::shared_ptr<NSURL> url);

    std::shared_ptr<NSURL> URL() const { return url_; }
    std::string name() const;
    void setDelegate(const std::shared_ptr<UIDocumentInteractionControllerDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<UIDocumentInteractionControllerDelegate> delegate() const { return delegate_.lock(); }

    // True when shown: the file is a readable regular file (of any kind) and the delegate names a screen
    // to present from. The preview screen (a DocumentPreviewController in its own navigation controller)
    // is presented from that screen; its "完成" ends the preview, and its summary's button presents the
    // open-in menu.
    bool presentPreviewAnimated(bool animated);
    // Whether the preview can show no more of the file than its name, kind and size (a kind it does not
    // draw), judged by the file's name.
    bool previewShowsSummaryOnly() const;
    // Runs whenever the shown preview comes to show the file's summary: within presentPreviewAnimated for a kind
    // it does not draw (previewShowsSummaryOnly), later for a file it found it could not draw.
    void setPreviewSummaryHandler(std::function<void()> handler) { previewSummaryHandler_ = std::move(handler); }
    // The presented preview screen while it is shown.
    std::shared_ptr<UIViewController> previewScreen() const { return previewScreen_.lock(); }
    // True when shown: the file is a readable regular file. The menu is a DocumentOpenInSheet: the system's
    // handler for the file where there is one (UIApplication::canOpenDocument), and "取消".
    bool presentOpenInMenuFromRect(CGRect rect, UIView* inView, bool animated);
    // The menu's sheet while it is shown.
    std::shared_ptr<DocumentOpenInSheet> openInSheet() const { return openInSheet_; }
    // Also takes the preview screen away when it is still presented.
    void dismissPreviewAnimated(bool animated);
    void dismissMenuAnimated(bool animated);
    bool isShowingPreview() const { return showingPreview_; }
    bool isShowingOpenInMenu() const { return showingMenu_; }

    // --- For tests ----------------------------------------------------------------------------------
    static const std::vector<Presentation>& presentations();
    static void resetPresentations();
    // Lets go of every shown preview and menu (the app's ending).
    static void releaseShown();
    // Controllers now showing a preview or a menu.
    static size_t shownControllerCount();

private:
    bool isReadableFile() const;
    void presentPreviewScreen(UIViewController& presenter, bool animated);
    void menuDidEnd();
    void previewDidShowSummary();
    void updateKeptAlive();

    std::shared_ptr<NSURL> url_;
    std::weak_ptr<UIDocumentInteractionControllerDelegate> delegate_;
    std::weak_ptr<UIViewController> previewScreen_;
    std::shared_ptr<DocumentOpenInSheet> openInSheet_;
    std::function<void()> previewSummaryHandler_;
    bool showingPreview_ = false;
    bool showingMenu_ = false;
};
