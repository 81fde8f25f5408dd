/*
 * Binds the answer's "data" key, which stays false until an answer sets it.
 */
#include "Common/Request/SendCaptchaResponse.h"

SendCaptchaResponse::SendCaptchaResponse() { registerField("data", &data); }
