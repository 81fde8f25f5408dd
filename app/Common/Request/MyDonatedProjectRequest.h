#pragma once
#include "Common/Request/UserProjectPageRequest.h"

// The projects the session user has donated to, one page (answer: a ProjectListModel whose projects
// carry the user's amount and count).
class MyDonatedProjectRequest : public UserProjectPageRequest {
public:
    MyDonatedProjectRequest(const std::string& accessToken, const std::string& deviceId, int64_t pageStart,
                            int64_t pageSize);
};
