#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"
#include "Foundation/StringHelpers.h"
#include "UIKit/UITextField.h"

// The 11-character limit of an account form's phone field, as the field's delegate: an edit is allowed
// when the field's whole text with the replacement appended counts at most 11 characters (the edit's
// range is not used, so a full field refuses even a replacement of a selection). The field holds its
// delegate weakly: the views manager keeps the limit.
class PhoneNumberFieldLimit : public NSObject, public UITextFieldDelegate {
public:
    static constexpr size_t kMaximumLength = 11;
    using CharacterCount = size_t (*)(const std::string&);

    // Becomes `field`'s delegate; counts user-perceived characters unless another count is given.
    static std::shared_ptr<PhoneNumberFieldLimit> attach(UITextField& field, CharacterCount count = &graphemeCount);

    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(UITextField& textField, NSRange range,
                                                                                  const std::string& string) override;

private:
    explicit PhoneNumberFieldLimit(CharacterCount count) : count_(count) {}

    CharacterCount count_;
};
