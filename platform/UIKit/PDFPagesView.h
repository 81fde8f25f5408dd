#pragma once
#include <memory>
#include <vector>

#include "UIScrollView.h"

class PDFDocument;
class UIImageView;

// The pages of a PDF one below the other, each as wide as the view less its margins, on a grey ground,
// scrolled vertically. Only the pages in or next to the visible area hold their pictures; the others are
// dropped as the view scrolls away from them.
class PDFPagesView : public UIScrollView {
public:
    static constexpr double kPageMargin = 8;

    PDFPagesView(std::shared_ptr<PDFDocument> document, double scale);

    const std::shared_ptr<PDFDocument>& document() const { return document_; }
    // One image view per page, in page order.
    const std::vector<std::shared_ptr<UIImageView>>& pageViews() const { return pageViews_; }

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    void showPagesNearTheVisibleArea();

    std::shared_ptr<PDFDocument> document_;
    double scale_;
    double laidOutWidth_ = -1;
    std::vector<std::shared_ptr<UIImageView>> pageViews_;
};
