/*
 * Binds the answer's "data" string to the field that holds the stored picture's address.
 */
#include "Common/Request/UpdateMyFaceModel.h"

UpdateMyFaceModel::UpdateMyFaceModel() { registerField("data", &data); }
