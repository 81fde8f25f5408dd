/*
 * Builds and places the views that alerts and sheets share. Factory functions return fresh views
 * styled alike: grey boxes clipped to rounded corners, near-white rows and buttons, and centred
 * wrapping labels. stackRows leaves hairline gaps between rows, so the box colour shows as
 * separators. The sheet helpers share the margin, gap and button-height constants, so a sheet's
 * measured height and the frames it is given agree.
 */
#include "UIAlertPanelParts.h"

#include <cmath>

#include "UIButton.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UILabel.h"

std::shared_ptr<UIColor> UIAlertPanelParts::actionColor() { return UIColor::create(0, 0.478, 1); }

std::shared_ptr<UIColor> UIAlertPanelParts::destructiveColor() { return UIColor::create(1, 0.231, 0.188); }

std::shared_ptr<UIColor> UIAlertPanelParts::secondaryTextColor() { return UIColor::colorWithWhite(0.56, 1); }

std::shared_ptr<UIView> UIAlertPanelParts::makeBox() {
    auto box = UIView::create();
    // This grey is what shows through the hairline gaps between rows.
    box->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
    box->setCornerRadius(kCornerRadius);
    // Clipping keeps the square-cornered rows inside the rounded corners.
    box->setClipsToBounds(true);
    return box;
}

std::shared_ptr<UIView> UIAlertPanelParts::makeRow() {
    auto row = UIView::create();
    row->setBackgroundColor(UIColor::colorWithWhite(0.98, 1));
    return row;
}

std::shared_ptr<UILabel> UIAlertPanelParts::makeLabel(const std::string& text, std::shared_ptr<UIFont> font,
                                                      std::shared_ptr<UIColor> color) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    label->setTextAlignment(NSTextAlignment::Center);
    // Zero lines lets the label wrap without limit, which is how labelHeight measures it.
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<UIButton> UIAlertPanelParts::makeButton(const std::string& title, std::shared_ptr<UIFont> font,
                                                        std::shared_ptr<UIColor> color, std::function<void()> action) {
    auto button = UIButton::create();
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(std::move(color), UIControlStateNormal);
    button->titleLabel()->setFont(std::move(font));
    button->setBackgroundImage(UIImage::imageWithColor(UIColor::colorWithWhite(0.98, 1)), UIControlStateNormal);
    // The darker background image is used while the button is pressed.
    button->setBackgroundImage(UIImage::imageWithColor(UIColor::colorWithWhite(0.88, 1)), UIControlStateHighlighted);
    // The action is moved into the target closure; the control passed to it is ignored.
    button->addTarget([action = std::move(action)](UIControl&) { action(); }, UIControlEventTouchUpInside);
    return button;
}

double UIAlertPanelParts::labelHeight(const UILabel& label, double width) {
    // Empty text measures 0, so a missing title or message takes no room.
    if (label.text().empty()) return 0;
    // Measured against a very tall limit, then rounded up to whole points. For example, 40.2
    // becomes 41.
    return std::ceil(label.sizeThatFits({width, 10000}).height);
}

double UIAlertPanelParts::stackRows(const std::vector<std::shared_ptr<UIView>>& rows, double top, double width,
                                    double height) {
    double y = top;
    for (const auto& row : rows) {
        // Adds a hairline before every row once y > 0. With top 0, three rows 44 tall land at 0,
        // 44.5 and 89, and the function returns 133.
        if (y > 0) y += kHairline;
        row->setFrame(CGRectMake(0, y, width, height));
        y += height;
    }
    return y;
}

double UIAlertPanelParts::sheetBoxWidth(double sheetWidth) { return sheetWidth - 2 * kSheetMargin; }

double UIAlertPanelParts::sheetHeight(double groupHeight, bool hasCancelBox) {
    double height = groupHeight + kSheetMargin;
    // With groupHeight 200 and a cancel box: 200 + 10 + 8 + 57 = 275. With no group: 10 + 57 = 67.
    if (hasCancelBox) height += (groupHeight > 0 ? kSheetCancelGap : 0) + kSheetButtonHeight;
    return height;
}

void UIAlertPanelParts::placeSheetCancelBox(UIView& box, UIView& button, double groupHeight, double width) {
    // With no upper box, the cancel box sits at the top with no gap, matching sheetHeight.
    double top = groupHeight > 0 ? groupHeight + kSheetCancelGap : 0;
    box.setFrame(CGRectMake(kSheetMargin, top, width, kSheetButtonHeight));
    // The button's frame is the box's bounds, so it fills the box in the box's own coordinates.
    button.setFrame(box.bounds());
}
