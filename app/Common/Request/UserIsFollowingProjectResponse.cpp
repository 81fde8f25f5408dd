/*
 * Registers "data" so the follow-state answer fills the flag.
 */
#include "Common/Request/UserIsFollowingProjectResponse.h"

UserIsFollowingProjectResponse::UserIsFollowingProjectResponse() { registerField("data", &data); }
