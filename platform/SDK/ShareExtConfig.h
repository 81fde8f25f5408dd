#pragma once
#include <memory>

#include "Foundation/NSObject.h"
#include "SDK/ShareQQData.h"
#include "SDK/ShareQzoneData.h"
#include "SDK/ShareWXData.h"

// The per-platform part of a share; a new configuration holds an empty data object for each platform.
class ShareExtConfig : public NSObject {
public:
    std::shared_ptr<ShareWXData> wechatSessionData = std::make_shared<ShareWXData>();
    std::shared_ptr<ShareWXData> wechatTimelineData = std::make_shared<ShareWXData>();
    std::shared_ptr<ShareQQData> qqData = std::make_shared<ShareQQData>();
    std::shared_ptr<ShareQzoneData> qzoneData = std::make_shared<ShareQzoneData>();
};
