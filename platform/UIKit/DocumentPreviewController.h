#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PDFDocumentProcess.h"
#include "UIViewController.h"

class PDFDocumentProcess;
class PDFPagesView;
class UIButton;
class UIImageView;
class UILabel;
class UITextView;

// The system's preview screen of a local document, which a document interaction controller presents:
// the file's name as title, "完成" on the right of the bar, and the contents below it — the pages of a
// PDF (scrolled), the text of a text file (read in its set, see TextDecoding::textSet; of a large one its
// beginning), the picture of an image file; for every other kind of file (archives, office files, a file
// without an extension, a picture or PDF that cannot be read, a PDF none of whose pages can be drawn) the
// file's name, kind and size, with a button for the open-in menu when one is given.
class DocumentPreviewController : public UIViewController {
public:
    enum class Content { PDF, Text, Picture, Summary };
    // Of a text file larger than this, this much of its beginning is shown (read off the main thread).
    static constexpr uint64_t kMaximumTextBytes = 64 * 1024;
    static constexpr const char* kOpenInTitle = "用其他应用打开";
    static constexpr const char* kTextCutNote = "（文件较大，仅显示开头部分）";
    // PDF files larger than this are summarised instead of shown.
    static constexpr uint64_t kMaximumPDFBytes = PDFDocumentProcess::kMaximumBytes;

    // `done` runs when the user taps "完成".
    DocumentPreviewController(std::string path, std::function<void()> done);

    const std::string& path() const { return path_; }
    // What the preview shows of the file, decided when the view loads; a PDF shows as one once its page
    // process has read it and a text once it has been read (see documentIsOpening); a PDF whose process
    // fails, a picture that cannot be decoded and a text that cannot be read show the summary.
    Content content() const { return content_; }
    bool documentIsOpening() const {
        return (content_ == Content::PDF && !pagesView_) || (content_ == Content::Text && !textView_);
    }
    // What the file's name lets the preview try to show.
    static Content contentFor(const std::string& path);
    // "<size> KB" (bytes up to 1 KB as "<n> 字节"), for the summary.
    static std::string sizeText(uint64_t bytes);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The pages of a PDF once the view has loaded (nullptr for other contents).
    std::shared_ptr<PDFPagesView> pagesView() const { return pagesView_; }
    // Whether the file's name, kind and size are shown (a document nothing here can draw).
    bool summaryShown() const { return summaryName_ != nullptr; }
    std::shared_ptr<UILabel> summaryNameLabel() const { return summaryName_; }
    // What the summary's kOpenInTitle button does; without one the summary has no button. Set before the
    // view loads.
    void setOpenInAction(std::function<void()> openIn) { openIn_ = std::move(openIn); }
    std::shared_ptr<UIButton> summaryOpenInButton() const { return summaryOpenIn_; }
    // Runs when the summary comes to show: as the view loads for a kind the preview does not draw, later for a
    // file it could not draw (a PDF none of whose pages draws, a picture it cannot decode, a text it cannot read).
    // Set before the view loads.
    void setSummaryShownAction(std::function<void()> shown) { summaryShown_ = std::move(shown); }
    // The text shown (nullptr for other contents, and while the text is read).
    std::shared_ptr<UITextView> textView() const { return textView_; }
    // The page process of a PDF being shown (-1 when there is none).
    int documentProcessId() const;

private:
    void openDocument();
    void showInstead(Content content);
    void readText();
    void textDidArrive(const std::optional<std::string>& text);
    void showText(const std::string& text);
    void showPicture();
    void showSummary();

    std::string path_;
    std::function<void()> done_;
    Content content_ = Content::Summary;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<PDFDocumentProcess> document_;
    std::shared_ptr<PDFPagesView> pagesView_;
    std::shared_ptr<UILabel> summaryName_;
    std::shared_ptr<UILabel> summaryDetails_;
    std::function<void()> openIn_;
    std::function<void()> summaryShown_;
    std::shared_ptr<UIButton> summaryOpenIn_;
    std::shared_ptr<UITextView> textView_;
};
