/*
 * Installs the phone-field limit as the field's delegate and judges each edit by counting the text
 * it would produce.
 */
#include "Modules/Account/PhoneNumberFieldLimit.h"

std::shared_ptr<PhoneNumberFieldLimit> PhoneNumberFieldLimit::attach(UITextField& field, CharacterCount count) {
    // Uses new because the constructor is private.
    auto limit = std::shared_ptr<PhoneNumberFieldLimit>(new PhoneNumberFieldLimit(count));
    field.setDelegate(limit);
    return limit;
}

std::optional<bool> PhoneNumberFieldLimit::textField_shouldChangeCharactersInRange_replacementString(
    UITextField& textField, NSRange /*range*/, const std::string& string) {
    return count_(textField.text() + string) <= kMaximumLength;
}
