/*
 * A donation count row: a number-pad field with plus and minus steps, a price label, and a
 * delegate told the count whenever the views update. Typing updates the model live through the
 * text-change notification. Plus and minus saturate instead of overflowing, and leaving the field
 * with a count below 1 resets it to 1. The cell observes text changes from awakeFromNib until it
 * is destroyed.
 */
#include "Modules/Donate/DonateCountCell.h"

#include <charconv>
#include <limits>

#include "Common/AppTheme.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Donate/DonateCountCellDelegate.h"
#include "Modules/Donate/DonateCountCellModel.h"
#include "Modules/Donate/DonateTotalAmountCellModel.h"
#include "UIKit/UILabel.h"

namespace {

int64_t saturatingAdd(int64_t value, int64_t delta) {
    int64_t result = 0;
    // Clamps to the int64 range instead of wrapping, so max + 1 stays max.
    if (!__builtin_add_overflow(value, delta, &result)) return result;
    return delta > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

DonateCountCell::~DonateCountCell() {
    NSNotificationCenter::defaultCenter().removeObserver(this, UITextFieldTextDidChangeNotification);
}

void DonateCountCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    if (titleL) titleL->setTextColor(AppTheme::lightTextColor());
    if (priceL) priceL->setTextColor(AppTheme::themeColor());
    if (countTf) {
        countTf->setKeyboardType(UIKeyboardType::NumberPad);
        countTf->setDelegate(sharedAs<DonateCountCell>());
    }
    // The notification fires for any text field, so the handler filters on countTf.
    NSNotificationCenter::defaultCenter().addObserver(
        shared_from_this(), UITextFieldTextDidChangeNotification,
        weakBind(this, &DonateCountCell::handleTextFieldTextDidChangeNotif));
}

void DonateCountCell::configureCell(const std::shared_ptr<DonateCountCellModel>& newModel) {
    model = newModel;
    updateViews();
}

void DonateCountCell::updateViews() {
    if (!model) return;
    if (countTf) countTf->setText(std::to_string(model->count));
    if (priceL) priceL->setText(DonateTotalAmountCellModel::priceText(model->count));
    auto listener = delegate.lock();
    if (listener && listener->respondsToTotalAmountChanged())
        listener->countCell_totalAmountChanged(*this, model->count);
}

void DonateCountCell::plus() {
    if (model) model->count = saturatingAdd(model->count, kStep);
    updateViews();
}

void DonateCountCell::minus() {
    if (model) {
        model->count = saturatingAdd(model->count, -kStep);
        // The count never goes below one step: one step minus a step is raised back to kStep.
        if (model->count < kStep) model->count = kStep;
    }
    updateViews();
}

void DonateCountCell::handleTextFieldTextDidChangeNotif(const NSNotification& notification) {
    if (!countTf || notification.object.get() != countTf || !model) return;
    // Unparsable text such as "12a" counts as 0 while typing; the end-of-editing rule later turns
    // any count below 1 into 1.
    model->count = countFromText(trimWhitespaceAndNewlines(countTf->text())).value_or(0);
    updateViews();
}

void DonateCountCell::textFieldDidEndEditing(UITextField& textField) {
    if (&textField != countTf) return;
    if (countFromText(trimWhitespaceAndNewlines(textField.text())).value_or(0) >= 1) return;
    if (model) model->count = 1;
    updateViews();
}

std::optional<int64_t> DonateCountCell::countFromText(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes no leading plus, so one is skipped by hand, but "+-5" stays rejected. For
    // example, "+12" gives 12, while "" or "12a" gives nullopt, and overflow is an error too.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-') return std::nullopt;
    }
    int64_t value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end) return std::nullopt;
    return value;
}
