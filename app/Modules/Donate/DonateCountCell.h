#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"

class DonateCountCellDelegate;
class DonateCountCellModel;
class NSNotification;
class UILabel;

// The amount row, in whole yuan: a minus button, the number field and a plus button, with the amount
// and its unit beside them. Loaded from the nib "DonateCountCell", which fills the outlets and connects
// the buttons to plus and minus. Every change of the amount, and every configuration, is reported to
// the delegate.
class DonateCountCell : public UITableViewCell, public UITextFieldDelegate {
public:
    static constexpr const char* kNibName = "DonateCountCell";
    static constexpr const char* kReuseIdentifier = "DonateCountCell";
    static constexpr int64_t kStep = 5;

    using UITableViewCell::UITableViewCell;
    ~DonateCountCell() override;

    static double cellHeight() { return 44.0; }

    // Colours, the number pad, and the observation of the field's text changes.
    void awakeFromNib() override;
    void configureCell(const std::shared_ptr<DonateCountCellModel>& model);
    // Writes the amount into the field and the price label and reports it to the delegate.
    void updateViews();
    // Five more (saturating at the largest amount).
    void plus();
    // Five less; a result of 4 or less becomes 5.
    void minus();
    // The amount typed becomes 1 when it is not at least 1.
    void textFieldDidEndEditing(UITextField& textField) override;
    // A text change of countTf: the trimmed text read as a decimal integer becomes the amount (0 when it
    // does not read), and the field is rewritten from it.
    void handleTextFieldTextDidChangeNotif(const NSNotification& notification);

    // An optional sign and decimal digits within the 64-bit range; nothing otherwise.
    static std::optional<int64_t> countFromText(const std::string& text);

    std::weak_ptr<DonateCountCellDelegate> delegate;
    // Outlets (owned by the cell's view tree).
    UILabel* titleL = nullptr;
    UILabel* priceL = nullptr;
    UITextField* countTf = nullptr;
    std::shared_ptr<DonateCountCellModel> model;
};
