/*
 * Binds the answer's "data" and "exists" flags; both start out false.
 */
#include "Common/Request/ThirdLoginBindPhoneSendVerificationCodeResponse.h"

ThirdLoginBindPhoneSendVerificationCodeResponse::ThirdLoginBindPhoneSendVerificationCodeResponse() {
    registerField("data", &data);
    registerField("exists", &exists);
}
