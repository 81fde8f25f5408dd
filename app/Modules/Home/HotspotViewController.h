#pragma once
#include <memory>
#include <string>

#include "Modules/Home/HomePagedListViewController.h"

// The first page of the home tab, "热点": the platform's hot and pinned projects
// ("app/getHotAndStickProjects" for the category "HOTSPOT-CARE"), its first page stored under
// "hotspotCacheKeyPre" + "HOTSPOT-CARE". Needs no input.
class HotspotViewController : public HomePagedListViewController {
public:
    HotspotViewController() = default;

    std::string cacheKey() const override;

protected:
    std::shared_ptr<BaseRequest> makePageRequest(int64_t pageStart) const override;
};
