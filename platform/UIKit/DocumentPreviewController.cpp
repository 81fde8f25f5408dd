/*
 * Builds the preview screen for one file, choosing by extension what to show when the view loads.
 * Pictures and summaries are built at once. A PDF and a text start with an empty placeholder view
 * and replace it later: the PDF through the page process's success or failure callback into
 * showInstead, the text through a main-queue hop into textDidArrive. Every path ends by assigning
 * contentView_, which viewDidLayoutSubviews sizes to fill the screen below the bar, centring the
 * summary's labels on its middle when they exist.
 */
#include "DocumentPreviewController.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "Foundation/Dispatch.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/TextDecoding.h"
#include "Foundation/WeakBind.h"
#include "PDFDocumentProcess.h"
#include "PDFPagesView.h"
#include "UIAlertPanelParts.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UITextView.h"

namespace {

constexpr double kMargin = 20;

// Goes through unsigned char because std::tolower on a negative char is undefined; this makes the
// extension checks case-insensitive, so "PDF" and "Pdf" both match.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isTextExtension(const std::string& extension) {
    static const std::set<std::string> text = {"txt", "csv"};
    return text.count(lowercased(extension)) > 0;
}

bool isPDFExtension(const std::string& extension) { return lowercased(extension) == "pdf"; }

bool isPictureExtension(const std::string& extension) {
    static const std::set<std::string> pictures = {"png", "jpg", "jpeg", "gif"};
    return pictures.count(lowercased(extension)) > 0;
}

// Upper-cases the extension for the summary's kind line: "notes.docx" gives "DOCX 文稿", and a file
// without an extension gives just "文稿".
std::string kindText(const std::string& path) {
    std::string extension = pathExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return extension.empty() ? "文稿" : extension + " 文稿";
}

std::shared_ptr<UILabel> centredLabel(const std::string& text, double size, const std::shared_ptr<UIColor>& color) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(color);
    label->setTextAlignment(NSTextAlignment::Center);
    // Zero lets a long name wrap over several lines within the frame that layout gives it.
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

DocumentPreviewController::DocumentPreviewController(std::string path, std::function<void()> done)
    : path_(std::move(path)), done_(std::move(done)) {}

// Only the extension is looked at, in this order, never the contents; a ".png" file that is not an
// image reaches showPicture and falls back to the summary there.
DocumentPreviewController::Content DocumentPreviewController::contentFor(const std::string& path) {
    const std::string extension = pathExtension(path);
    if (isPDFExtension(extension)) return Content::PDF;
    if (isPictureExtension(extension)) return Content::Picture;
    if (isTextExtension(extension)) return Content::Text;
    return Content::Summary;
}

// Integer division truncates: 1023 gives "1023 字节", while 1536 and 2047 both give "1 KB".
std::string DocumentPreviewController::sizeText(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " 字节";
    return std::to_string(bytes / 1024) + " KB";
}

void DocumentPreviewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);  // the content is laid out below the bar
    setTitle(nameForDisplay(lastPathComponent(path_)));
    view()->setBackgroundColor(UIColor::whiteColor());
    // The button's closure captures a copy of done_ rather than this, so it does not reach into
    // the controller.
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::itemWithTitle("完成", UIBarButtonItemStyle::Done, [done = done_](UIBarButtonItem&) {
            if (done) done();
        }));
    // Each branch assigns contentView_ before returning (a placeholder for PDF and text), so the
    // addSubview below always has a view.
    content_ = contentFor(path_);
    switch (content_) {
        case Content::PDF: openDocument(); break;
        case Content::Text: readText(); break;
        case Content::Picture: showPicture(); break;
        case Content::Summary: showSummary(); break;
    }
    view()->addSubview(contentView_);
}

// The document is opened and read off the main thread, by a page process; until it answers the screen stays white.
void DocumentPreviewController::openDocument() {
    contentView_ = UIView::create();
    document_ = PDFDocumentProcess::open(
        path_, weakBind(this, [](DocumentPreviewController& self) { self.showInstead(Content::PDF); }),
        weakBind(this, [](DocumentPreviewController& self) { self.showInstead(Content::Summary); }));
}

// What the screen shows once a document's page process has answered (or failed); a document that fails
// after its pages showed is summarised too.
void DocumentPreviewController::showInstead(Content content) {
    // The labels are cleared so viewDidLayoutSubviews stops placing summary labels once pages
    // show; showSummary sets them again on failure.
    if (contentView_) contentView_->removeFromSuperview();
    summaryName_ = nullptr;
    summaryDetails_ = nullptr;
    pagesView_ = nullptr;
    content_ = content;
    if (content == Content::PDF) {
        // The pages are drawn from the same document_ the process opened, at the main screen's
        // scale.
        pagesView_ = std::make_shared<PDFPagesView>(document_, UIScreen::mainScreen()->scale());
        contentView_ = pagesView_;
    } else {
        document_ = nullptr;  // its process ends
        showSummary();
    }
    view()->addSubview(contentView_);
    // Layout is requested because frames are set only in viewDidLayoutSubviews; the new view has
    // no frame until then.
    view()->setNeedsLayout();
}

// Stays -1 after a failure, since showInstead drops document_.
int DocumentPreviewController::documentProcessId() const { return document_ ? document_->processId() : -1; }

// The text is read and decoded on the global queue; until it arrives the screen stays white.
void DocumentPreviewController::readText() {
    contentView_ = UIView::create();
    auto arrive = weakBind(this, [](DocumentPreviewController& self, const std::optional<std::string>& text) {
        self.textDidArrive(text);
    });
    dispatch_async(dispatch_get_global_queue(), [path = path_, arrive]() mutable {
        std::optional<std::string> text;
        // A file that cannot be read yields nullopt and later the summary; a cut file gets the
        // note appended after a blank line.
        if (auto read = TextDecoding::readBeginningOfFile(path, kMaximumTextBytes))
            text = read->cut ? read->text + "\n\n" + kTextCutNote : std::move(read->text);
        // The view is touched only back on the main queue; the decoded text is moved into that
        // block.
        dispatch_async(dispatch_get_main_queue(), [arrive, text = std::move(text)]() mutable { arrive(text); });
    });
}

void DocumentPreviewController::textDidArrive(const std::optional<std::string>& text) {
    // Takes down the white placeholder that readText installed.
    contentView_->removeFromSuperview();
    if (text) {
        showText(*text);
    } else {
        // Switching content_ makes documentIsOpening false even though textView_ stays null.
        content_ = Content::Summary;
        showSummary();
    }
    view()->addSubview(contentView_);
    view()->setNeedsLayout();
}

void DocumentPreviewController::showText(const std::string& text) {
    auto textView = UITextView::create();
    textView->setText(text);
    textView->setFont(UIFont::systemFontOfSize(15));
    textView->setTextColor(UIColor::darkTextColor());
    textView->setEditable(false);
    // 20 points at top and bottom, 10 at each side.
    textView->setTextContainerInset(UIEdgeInsetsMake(kMargin, kMargin / 2, kMargin, kMargin / 2));
    textView_ = textView;
    contentView_ = textView;
}

void DocumentPreviewController::showPicture() {
    auto image = UIImage::imageWithContentsOfFile(path_);
    // An unreadable picture shows the summary; content_ is set first so that content() reports
    // Summary.
    if (!image) {
        content_ = Content::Summary;
        return showSummary();
    }
    auto picture = UIImageView::create();
    picture->setImage(image);
    picture->setContentMode(UIViewContentMode::ScaleAspectFit);
    contentView_ = picture;
}

void DocumentPreviewController::showSummary() {
    auto summary = UIView::create();
    const auto size = NSFileManager::defaultManager().fileSizeAtPath(path_);
    summaryName_ = centredLabel(nameForDisplay(lastPathComponent(path_)), 20, UIColor::darkTextColor());
    // The size is optional; when it is empty the " · size" part is left out, giving "PDF 文稿"
    // instead of "PDF 文稿 · 3 KB".
    summaryDetails_ = centredLabel(kindText(path_) + (size ? " · " + sizeText(*size) : ""), 15, UIColor::grayColor());
    summary->addSubview(summaryName_);
    summary->addSubview(summaryDetails_);
    // The button exists only when setOpenInAction was called before this ran.
    if (openIn_) {
        summaryOpenIn_ = UIButton::buttonWithType(UIButtonType::System);
        summaryOpenIn_->setTitle(kOpenInTitle, UIControlStateNormal);
        summaryOpenIn_->setTitleColor(UIAlertPanelParts::actionColor(), UIControlStateNormal);
        summaryOpenIn_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        summaryOpenIn_->addTarget([openIn = openIn_](UIControl&) { openIn(); }, UIControlEventTouchUpInside);
        summary->addSubview(summaryOpenIn_);
    }
    contentView_ = summary;
    // Runs after contentView_ is set but before the caller adds it to the view.
    if (summaryShown_) summaryShown_();
}

void DocumentPreviewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    if (!contentView_) return;
    const CGRect bounds = view()->bounds();
    const double top = topLayoutGuideLength();
    // Fills the area under the top layout guide; the height is clamped to zero when the guide is
    // taller than the view.
    contentView_->setFrame(CGRectMake(0, top, bounds.size.width, std::max(0.0, bounds.size.height - top)));
    if (!summaryName_ || !summaryDetails_) return;
    const double width = std::max(0.0, bounds.size.width - 2 * kMargin);
    // For a 320 × 568 view with a 64-point guide: content height 504, middle 252, name at 192–248,
    // details at 252–276, button at 292–336, all 280 wide.
    const double middle = contentView_->bounds().size.height / 2;
    summaryName_->setFrame(CGRectMake(kMargin, middle - 60, width, 56));
    summaryDetails_->setFrame(CGRectMake(kMargin, middle, width, 24));
    if (summaryOpenIn_) summaryOpenIn_->setFrame(CGRectMake(kMargin, middle + 40, width, 44));
}
