#pragma once
#include <memory>
#include <string>

#include "UIKit/UITextField.h"

class CommonTextField;
class LightRedButton;
class UIFont;
class UIScrollView;
class UIView;

// The pieces the account screens build their forms from: a scroll view holding rows 35 points high,
// 20 points from the sides, and the fields and buttons in those rows.
class AccountForm {
public:
    AccountForm() = delete;

    static constexpr double kSideMargin = 20;
    static constexpr double kRowHeight = 35;
    static constexpr double kRowSpacing = 15;

    // The scroll view a form lies in, added to `root`: it always bounces vertically and a drag
    // dismisses the keyboard. Pin it to the root's edges when laying out.
    static std::shared_ptr<UIScrollView> addScrollView(UIView& root);
    // A field with its placeholder and keyboard; the font when one is given.
    static std::shared_ptr<CommonTextField> makeField(const std::string& placeholder,
                                                      UIKeyboardType keyboard = UIKeyboardType::Default,
                                                      bool secure = false, std::shared_ptr<UIFont> font = nullptr);
    // "获取验证码": greyed, with a white title, while disabled by its countdown.
    static std::shared_ptr<LightRedButton> makeGetCodeButton();

    // The first row: 20 from the top and both sides, the form's width less the margins, one row high.
    static void pinFirstRow(const std::shared_ptr<UIView>& view, double formWidth);
    // A row `spacing` below `above`, spanning `widthReference`, one row high.
    static void pinRowBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& above,
                            const std::shared_ptr<UIView>& widthReference, double spacing = kRowSpacing);
    // The code row under the phone field: the code field, 5 points, then the button, 85 wide, at the
    // right margin.
    static void pinCodeRow(const std::shared_ptr<UIView>& codeField, const std::shared_ptr<UIView>& getCodeButton,
                           const std::shared_ptr<UIView>& phoneField);
    // Ends the content of `scrollView`, a form of `rowCount` rows (15 apart) whose last row is
    // `lastRow`, so that the content is 79 points shorter than the screen.
    static void pinContentEnd(const std::shared_ptr<UIView>& lastRow, const std::shared_ptr<UIView>& scrollView,
                              int rowCount, double screenHeight);
};
