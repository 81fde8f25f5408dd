#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "PDFDocumentProcess.h"
#include "UIViewController.h"

class PDFDocumentProcess;
class PDFPagesView;
class UIImageView;
class UILabel;
class UITextView;

// The system's preview screen of a local document, which a document interaction controller presents:
// the file's name as title, "完成" on the right of the bar, and the contents below it — the pages of a
// PDF (scrolled), the text of a UTF-8 text file, the picture of an image file; for a document it cannot
// draw (office files, unreadable text, a PDF that cannot be read or none of whose pages can be drawn) the file's
// name, kind and size.
class DocumentPreviewController : public UIViewController {
public:
    enum class Content { PDF, Text, Picture, Summary };
    // Text files larger than this are summarised instead of shown.
    static constexpr uint64_t kMaximumTextBytes = 512 * 1024;
    // PDF files larger than this are summarised instead of shown.
    static constexpr uint64_t kMaximumPDFBytes = PDFDocumentProcess::kMaximumBytes;

    // `done` runs when the user taps "完成".
    DocumentPreviewController(std::string path, std::function<void()> done);

    const std::string& path() const { return path_; }
    // What the preview shows of the file, decided when the view loads; a PDF shows as one once its page
    // process has read it (see documentIsOpening) and as a summary when that process fails.
    Content content() const { return content_; }
    bool documentIsOpening() const { return content_ == Content::PDF && !pagesView_; }
    // What the file's name and, for text and pictures, its bytes let the preview show (a PDF is tried).
    static Content contentFor(const std::string& path);
    // "<size> KB" (bytes up to 1 KB as "<n> 字节"), for the summary.
    static std::string sizeText(uint64_t bytes);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The pages of a PDF once the view has loaded (nullptr for other contents).
    std::shared_ptr<PDFPagesView> pagesView() const { return pagesView_; }
    // Whether the file's name, kind and size are shown (a document nothing here can draw).
    bool summaryShown() const { return summaryName_ != nullptr; }
    // The page process of a PDF being shown (-1 when there is none).
    int documentProcessId() const;

private:
    void openDocument();
    void showInstead(Content content);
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
};
