#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "UIScrollView.h"

class PDFDocumentProcess;
class UIImageView;
class UILabel;

// The pages of a PDF one below the other, each as wide as the view less its margins, on a grey ground,
// scrolled vertically. The pages in or next to the visible area are asked of the document's page process and
// show white until their pixels arrive; pages further away let their pictures go as the view scrolls. A page
// that could not be drawn shows white with kNotDrawnText in its middle.
class PDFPagesView : public UIScrollView {
public:
    static constexpr double kPageMargin = 8;
    static constexpr const char* kNotDrawnText = "此页无法显示";

    PDFPagesView(std::shared_ptr<PDFDocumentProcess> document, double scale);
    ~PDFPagesView() override;

    const std::shared_ptr<PDFDocumentProcess>& document() const { return document_; }
    // One image view per page, in page order.
    const std::vector<std::shared_ptr<UIImageView>>& pageViews() const { return pageViews_; }
    // The line on the page saying it could not be drawn (nullptr while it has not failed).
    std::shared_ptr<UILabel> notDrawnLabel(size_t index) const { return notDrawnLabels_.at(index); }

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    void showPagesNearTheVisibleArea();
    void askForPage(size_t index);
    void letPageGo(size_t index);
    void markNotDrawn(size_t index);

    std::shared_ptr<PDFDocumentProcess> document_;
    double scale_;
    double laidOutWidth_ = -1;
    std::vector<std::shared_ptr<UIImageView>> pageViews_;
    std::vector<uint64_t> requests_;  // per page, the drawing asked for (0 when none)
    std::vector<std::shared_ptr<UILabel>> notDrawnLabels_;
};
