#pragma once
#include "XPImageTitleButton.h"

// Its image above its title. The title has no font unless one is set.
class XPVerticalButton : public XPImageTitleButton {
public:
    explicit XPVerticalButton(CGRect frame = CGRectZero);

    CGRect imageRectForContentRect(CGRect contentRect) const override;
    CGRect titleRectForContentRect(CGRect contentRect) const override;

private:
    // The top of the image-over-title block centred in `contentHeight`.
    double stackTop(double contentHeight) const;
};
