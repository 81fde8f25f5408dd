#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"

class CooperateCellModel;
class CooperateModel;
class CooperateOrgListModel;

// The rows of the cooperating-organization grid, top to bottom, three organizations to a row.
class CooperateOrgViewModel : public NSObject {
public:
    static constexpr size_t kOrganizationsPerRow = 3;

    // Empties the list, then appends the model's organizations.
    void refreshModel(const CooperateOrgListModel& model);
    // Appends rows of three of the model's organizations; the last row holds the remaining one to three.
    void appendModel(const CooperateOrgListModel& model);
    // The organization at a list index (row × 3 + column); nullptr when there is none.
    std::shared_ptr<CooperateModel> organizationAt(int64_t index) const;

    std::vector<std::shared_ptr<CooperateCellModel>> list;
};
