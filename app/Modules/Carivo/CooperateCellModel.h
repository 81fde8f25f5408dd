#pragma once
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"

class CooperateModel;

// The organizations of one row of the cooperating-organization grid: at most three, in list order.
class CooperateCellModel : public NSObject {
public:
    std::vector<std::shared_ptr<CooperateModel>> coopetates;
};
