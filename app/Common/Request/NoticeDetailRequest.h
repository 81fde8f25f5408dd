#pragma once
#include <string>

#include "Common/Request/BaseRequest.h"

// GET "app/getCharityProjectNotice" with the notice's "id".
class NoticeDetailRequest : public BaseRequest {
public:
    explicit NoticeDetailRequest(const std::string& id);
};
