#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"

class UIButton;
class UIColor;
class UIFont;
class UILabel;
class UIView;

// The pieces alerts and sheets are drawn with. A box is a rounded panel whose own colour is the separator
// colour: its rows (a header, buttons) are white and laid out with a hairline between them, so the box
// shows through as the separating lines.
class UIAlertPanelParts {
public:
    static constexpr double kHairline = 0.5;
    static constexpr double kCornerRadius = 13;
    // A sheet along the bottom of the screen: the margin of its boxes to the screen's sides and bottom,
    // the gap above its cancel box and the height of its buttons.
    static constexpr double kSheetMargin = 10;
    static constexpr double kSheetCancelGap = 8;
    static constexpr double kSheetButtonHeight = 57;

    static std::shared_ptr<UIColor> actionColor();
    static std::shared_ptr<UIColor> destructiveColor();
    static std::shared_ptr<UIColor> secondaryTextColor();

    static std::shared_ptr<UIView> makeBox();
    // A white row (the background of a box's header).
    static std::shared_ptr<UIView> makeRow();
    // A centred, wrapping label.
    static std::shared_ptr<UILabel> makeLabel(const std::string& text, std::shared_ptr<UIFont> font,
                                              std::shared_ptr<UIColor> color);
    // A white button that darkens while pressed; `action` runs on a tap (touch up inside).
    static std::shared_ptr<UIButton> makeButton(const std::string& title, std::shared_ptr<UIFont> font,
                                                std::shared_ptr<UIColor> color, std::function<void()> action);
    // The label's height when wrapped at `width` (0 for an empty text).
    static double labelHeight(const UILabel& label, double width);
    // Places the rows one under the other from `top`, `height` each, the full width of the box, a hairline
    // apart (and a hairline below what is above when `top` > 0); returns the bottom of the last.
    static double stackRows(const std::vector<std::shared_ptr<UIView>>& rows, double top, double width, double height);
    // The width of a sheet's boxes on a sheet `sheetWidth` wide.
    static double sheetBoxWidth(double sheetWidth);
    // The height of a sheet whose upper box is `groupHeight` tall (0: none), with or without a cancel box.
    static double sheetHeight(double groupHeight, bool hasCancelBox);
    // Places a sheet's cancel box under an upper box `groupHeight` tall (at the top when that is 0), `width`
    // wide inside the sheet's margins, its button filling it.
    static void placeSheetCancelBox(UIView& box, UIView& button, double groupHeight, double width);
};
