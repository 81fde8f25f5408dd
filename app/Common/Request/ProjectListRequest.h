#pragma once
#include <cstdint>
#include <string>

#include "Common/Request/BaseRequest.h"

// One page of the sorted, searchable project list ("app/getCharityProjectsByCategory"); read the
// answer with ProjectListModel. Every key is sent, also with an empty value.
class ProjectListRequest : public BaseRequest {
public:
    ProjectListRequest(const std::string& categoryName, const std::string& orderType, int64_t pageStart,
                       int64_t pageSize, const std::string& searchText);
};
