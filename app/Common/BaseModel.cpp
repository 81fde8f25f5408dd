/*
 * Registers the envelope's fields and recognises the unauthorised-token error code.
 */
#include "Common/BaseModel.h"

BaseModel::BaseModel() {
    registerField("success", &success);
    registerField("error", &error);
}

bool BaseModel::isAccessTokenError() const { return error == "ERROR_USER_NOT_AUTHORIZED"; }
