/*
 * Binds the answer's "data" key to the field, which starts out false.
 */
#include "Common/Request/RemoveMyFollowedProjectResponse.h"

RemoveMyFollowedProjectResponse::RemoveMyFollowedProjectResponse() { registerField("data", &data); }
