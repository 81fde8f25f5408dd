#pragma once
#include "Common/Request/BaseRequest.h"

// Asks whether an account with the phone number exists.
class CheckUserExistingRequet : public BaseRequest {
public:
    explicit CheckUserExistingRequet(const std::string& phone);
};
