#pragma once
#include "XPImageTitleButton.h"

// Its title followed by its image. The title is in defaultFont 15 unless another font is set.
class XPRightImageButton : public XPImageTitleButton {
public:
    explicit XPRightImageButton(CGRect frame = CGRectZero);

    CGRect imageRectForContentRect(CGRect contentRect) const override;
    CGRect titleRectForContentRect(CGRect contentRect) const override;
};
