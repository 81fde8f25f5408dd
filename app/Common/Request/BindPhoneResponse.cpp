/*
 * Maps the answer's "accessToken" key onto the field of the same name.
 */
#include "Common/Request/BindPhoneResponse.h"

BindPhoneResponse::BindPhoneResponse() { registerField("accessToken", &accessToken); }
