/*
 * Binds the update answer's "data" flag and turns an answer into a toast message, or into none.
 */
#include "Common/Request/UpdateMyInfoResponse.h"

#include "Common/AppConst.h"

UpdateMyInfoResponse::UpdateMyInfoResponse() { registerField("data", &data); }

std::optional<std::string> UpdateMyInfoResponse::refusalMessage(const JSON& answer) {
    UpdateMyInfoResponse response;
    // The checks run in order: an unreadable answer first, then success false, then data false.
    if (!response.parseWithJsonObject(answer)) return AppConst::serverDataParseErrorString();
    if (!response.success.boolValue()) return AppConst::serverDataFailureString();
    if (!response.data.boolValue()) return "设置失败，请重试";
    return std::nullopt;
}
