#pragma once
#include <string>

#include "SDK/BaseResp.h"

// The outcome of a WeChat authorisation (login): the code to exchange for a token.
class SendAuthResp : public BaseResp {
public:
    std::string code;
    std::string state;
};
