/*
 * Supplies the hot-spot page's cache key and page request, both built from the fixed
 * hotspotCategoryName.
 */
#include "Modules/Home/HotspotViewController.h"

#include "Common/CacheManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/Request/HotspotRequest.h"

std::string HotspotViewController::cacheKey() const { return hotspotCacheKeyPre + hotspotCategoryName; }

std::shared_ptr<BaseRequest> HotspotViewController::makePageRequest(int64_t pageStart) const {
    return std::make_shared<HotspotRequest>(hotspotCategoryName, pageStart, pageSize());
}
