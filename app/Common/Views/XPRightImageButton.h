#pragma once
#include "XPImageTitleButton.h"

// Its title followed by its image. The title is in defaultFont 15 unless another font is set; a title too wide
// for the button is given the room left beside the gap and the image.
class XPRightImageButton : public XPImageTitleButton {
public:
    explicit XPRightImageButton(CGRect frame = CGRectZero);

    CGRect imageRectForContentRect(CGRect contentRect) const override;
    CGRect titleRectForContentRect(CGRect contentRect) const override;

private:
    double titleWidthIn(CGSize content) const;
};
