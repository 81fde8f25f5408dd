#pragma once
#include <string>

#include "Common/Request/BaseRequest.h"

// Reads one project together with the title of its latest published notice.
class DetailRequest : public BaseRequest {
public:
    explicit DetailRequest(const std::string& id);
};
