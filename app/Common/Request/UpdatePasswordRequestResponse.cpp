/*
 * Registers "data" so parsing the password-change answer fills the flag.
 */
#include "Common/Request/UpdatePasswordRequestResponse.h"

UpdatePasswordRequestResponse::UpdatePasswordRequestResponse() { registerField("data", &data); }
