/*
 * Lays out one image view per page in a vertical column and asks the document for the pictures of
 * the pages near the visible area. layoutSubviews sizes each page to the view's width less its
 * margins, keeping the page's proportions. It redoes this only when that width changes, and drops
 * the pictures and requests made for the old width. Each layout and scroll then passes through
 * showPagesNearTheVisibleArea, which cancels far pages, labels failed ones and asks for near pages
 * that have no request yet.
 */
#include "PDFPagesView.h"

#include <algorithm>

#include "PDFDocumentProcess.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

PDFPagesView::PDFPagesView(std::shared_ptr<PDFDocumentProcess> document, double scale)
    : document_(std::move(document)), scale_(scale) {
    setBackgroundColor(UIColor::colorWithWhite(0.9, 1));
    setAlwaysBounceVertical(true);
    // A null document gives no page views, and every later use of document_ sits inside a loop
    // over pageViews_, so such a view does nothing.
    for (int index = 0; document_ && index < document_->pageCount(); ++index) {
        auto page = UIImageView::create();
        page->setBackgroundColor(UIColor::whiteColor());
        page->setContentMode(UIViewContentMode::ScaleToFill);
        addSubview(page);
        pageViews_.push_back(page);
    }
    // requests_ and notDrawnLabels_ are indexed alongside pageViews_, so all three keep the same
    // length.
    requests_.assign(pageViews_.size(), 0);
    notDrawnLabels_.resize(pageViews_.size());
}

PDFPagesView::~PDFPagesView() {
    for (size_t index = 0; index < pageViews_.size(); ++index) letPageGo(index);
}

void PDFPagesView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    const double width = std::max(0.0, bounds().size.width - 2 * kPageMargin);
    // Example: bounds 416 wide give width 400, and a 612 by 792 page gets 400 * 792 / 612, about
    // 517.6 points. A page of zero width gets height zero and is never asked for.
    if (width != laidOutWidth_) {
        laidOutWidth_ = width;
        double top = kPageMargin;
        for (size_t index = 0; index < pageViews_.size(); ++index) {
            const CGSize page = document_->pageSize(static_cast<int>(index));
            const double height = page.width > 0 ? width * page.height / page.width : 0;
            // The picture was drawn for the old width; the pass at the end asks again at the new
            // one.
            letPageGo(index);
            pageViews_[index]->setFrame(CGRectMake(kPageMargin, top, width, height));
            if (notDrawnLabels_[index]) notDrawnLabels_[index]->setFrame(CGRectMake(0, 0, width, height));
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
    // The band reaches one view height above and below the bounds, so a view 600 tall keeps pages
    // meeting a band 1800 tall.
    const CGRect near = CGRectInset(visible, 0, -visible.size.height);
    for (size_t index = 0; index < pageViews_.size(); ++index) {
        if (!CGRectIntersectsRect(pageViews_[index]->frame(), near)) {
            letPageGo(index);
        } else if (document_->hasFailedToDraw(static_cast<int>(index))) {
            markNotDrawn(index);
        } else if (requests_[index] == 0 && pageViews_[index]->frame().size.width > 0) {
            askForPage(index);
        }
    }
}

void PDFPagesView::askForPage(size_t index) {
    // The view outlives its requests: it cancels them when a page goes and when it goes itself.
    requests_[index] = document_->drawPage(static_cast<int>(index), pageViews_[index]->frame().size.width, scale_,
                                           [this, index](std::shared_ptr<UIImage> image) {
                                               if (image) {
                                                   pageViews_[index]->setImage(std::move(image));
                                               } else {
                                                   // The request id stays set, so a failed page is not
                                                   // asked for again.
                                                   markNotDrawn(index);
                                               }
                                           });
}

void PDFPagesView::markNotDrawn(size_t index) {
    // One label per page; layoutSubviews resizes it with its page.
    if (notDrawnLabels_[index]) return;
    auto label = UILabel::create();
    label->setText(kNotDrawnText);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::grayColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFrame(pageViews_[index]->bounds());
    pageViews_[index]->addSubview(label);
    notDrawnLabels_[index] = std::move(label);
}

void PDFPagesView::letPageGo(size_t index) {
    // Cancelling first keeps a late handler from setting a picture after it has been cleared.
    if (requests_[index] != 0) document_->cancel(std::exchange(requests_[index], 0));
    pageViews_[index]->setImage(nullptr);
}
