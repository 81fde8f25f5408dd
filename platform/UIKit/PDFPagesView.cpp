#include "PDFPagesView.h"

#include <algorithm>

#include "PDFDocument.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIImageView.h"

PDFPagesView::PDFPagesView(std::shared_ptr<PDFDocument> document, double scale)
    : document_(std::move(document)), scale_(scale) {
    setBackgroundColor(UIColor::colorWithWhite(0.9, 1));
    setAlwaysBounceVertical(true);
    for (int index = 0; document_ && index < document_->pageCount(); ++index) {
        auto page = UIImageView::create();
        page->setBackgroundColor(UIColor::whiteColor());
        page->setContentMode(UIViewContentMode::ScaleToFill);
        addSubview(page);
        pageViews_.push_back(page);
    }
}

void PDFPagesView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    const double width = std::max(0.0, bounds().size.width - 2 * kPageMargin);
    if (width != laidOutWidth_) {
        laidOutWidth_ = width;
        double top = kPageMargin;
        for (size_t index = 0; index < pageViews_.size(); ++index) {
            const CGSize page = document_->pageSize(static_cast<int>(index));
            const double height = page.width > 0 ? width * page.height / page.width : 0;
            pageViews_[index]->setImage(nullptr);
            pageViews_[index]->setFrame(CGRectMake(kPageMargin, top, width, height));
            top += height + kPageMargin;
        }
        setContentSize(CGSizeMake(bounds().size.width, top));
    }
    showPagesNearTheVisibleArea();
}

void PDFPagesView::contentOffsetDidChange() { showPagesNearTheVisibleArea(); }

// Pages within one screen's height of the visible area are drawn; pages further away let their pictures go.
void PDFPagesView::showPagesNearTheVisibleArea() {
    const CGRect visible = bounds();
    const CGRect near = CGRectInset(visible, 0, -visible.size.height);
    for (size_t index = 0; index < pageViews_.size(); ++index) {
        auto& page = pageViews_[index];
        if (!CGRectIntersectsRect(page->frame(), near)) {
            page->setImage(nullptr);
        } else if (!page->image() && page->frame().size.width > 0) {
            page->setImage(document_->imageOfPage(static_cast<int>(index), page->frame().size.width, scale_));
        }
    }
}
