/*
 * Binds "data", and recognises a refused SMS code by its exact error code.
 */
#include "Common/Request/ThirdLoginBindPhoneSetPwdResponse.h"

ThirdLoginBindPhoneSetPwdResponse::ThirdLoginBindPhoneSetPwdResponse() { registerField("data", &data); }

bool ThirdLoginBindPhoneSetPwdResponse::isCaptchaError() const {
    return error == "ERROR_USER_INCORRECT_VERIFICATION_CODE";
}
