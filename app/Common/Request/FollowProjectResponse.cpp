/*
 * Maps the answer's "data" flag, false until parsed, onto the model.
 */
#include "Common/Request/FollowProjectResponse.h"

FollowProjectResponse::FollowProjectResponse() { registerField("data", &data); }
