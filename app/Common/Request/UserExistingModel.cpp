/*
 * Registers "data" so the existence check's answer fills the flag.
 */
#include "Common/Request/UserExistingModel.h"

UserExistingModel::UserExistingModel() { registerField("data", &data); }
