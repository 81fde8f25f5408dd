#include "SDK/SDKStandIns.h"

#include "SDK/AlipaySDK.h"
#include "SDK/KeyboardManager.h"
#include "SDK/MobClick.h"
#include "SDK/QQApiInterface.h"
#include "SDK/SDKCallRecorder.h"
#include "SDK/ShareService.h"
#include "SDK/WXApi.h"

void SDKStandIns::resetAllForTesting() {
    WXApi::resetForTesting();
    AlipaySDK::resetForTesting();
    QQApiInterface::resetForTesting();
    ShareService::resetForTesting();
    MobClick::resetForTesting();
    KeyboardManager::resetForTesting();
    SDKCallRecorder::clear();
}
