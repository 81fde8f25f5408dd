#pragma once
#include <optional>
#include <string>

#include "Common/BaseModel.h"

// The answer of the profile update: "data" true when the update was stored.
class UpdateMyInfoResponse : public BaseModel {
public:
    UpdateMyInfoResponse();

    NSNumber data = NSNumber::numberWithBool(false);

    // The toast for an answer that does not confirm the change: unreadable, refused or "data" not true.
    // Nothing when the change was stored.
    static std::optional<std::string> refusalMessage(const JSON& answer);
};
