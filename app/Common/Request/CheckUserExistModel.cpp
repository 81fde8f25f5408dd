/*
 * Maps the answer's "data" flag, false until parsed, onto the model.
 */
#include "Common/Request/CheckUserExistModel.h"

CheckUserExistModel::CheckUserExistModel() { registerField("data", &data); }
