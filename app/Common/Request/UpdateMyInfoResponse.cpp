#include "Common/Request/UpdateMyInfoResponse.h"

UpdateMyInfoResponse::UpdateMyInfoResponse() { registerField("data", &data); }
