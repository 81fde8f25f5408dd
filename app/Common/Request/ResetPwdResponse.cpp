/*
 * Binds "data" and maps the answer's error code to a reset error type by exact match; any other
 * code, and an empty one, gives Unknown.
 */
#include "Common/Request/ResetPwdResponse.h"

ResetPwdResponse::ResetPwdResponse() { registerField("data", &data); }

ResetPwdResponseErrorType ResetPwdResponse::errorType() const {
    if (error == "ERROR_USER_INCORRECT_VERIFICATION_CODE") return ResetPwdResponseErrorType::VerificationError;
    if (error == "ERROR_USER_NOT_FOUND") return ResetPwdResponseErrorType::UserNotFound;
    return ResetPwdResponseErrorType::Unknown;
}
