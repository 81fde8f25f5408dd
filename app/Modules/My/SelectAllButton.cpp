/*
 * Keeps the check box picture in step with the checked flag, giving the normal, selected and
 * highlighted states the same image.
 */
#include "Modules/My/SelectAllButton.h"

#include "UIKit/UIImage.h"

void SelectAllButton::setChecked(bool checked) {
    checked_ = checked;
    auto image = UIImage::imageNamed(checked ? "check_box_selected.png" : "check_box.png");
    for (UIControlState state : {UIControlStateNormal, UIControlStateSelected, UIControlStateHighlighted})
        setImage(image, state);
}
