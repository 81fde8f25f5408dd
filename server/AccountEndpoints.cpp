#include "AccountEndpoints.h"

#include <regex>

#include "ApiAnswer.h"
#include "ThirdPartyTokens.h"
#include "UserStore.h"

namespace AccountEndpoints {

namespace {

nlohmann::ordered_json signedIn(const UserStore::LoginOutcome& outcome, const std::string& baseURL) {
    return ApiAnswer::success({
        {"accessToken", outcome.accessToken},
        {"name", outcome.user.name},
        {"phone", outcome.user.phone},
        {"gender", outcome.user.gender},
        {"birthday", outcome.user.birthday},
        {"picture", outcome.user.pictureURL(baseURL)},
    });
}

const char* const invalidThirdPartyToken = "ERROR_INVALID_THIRD_PARTY_TOKEN";

bool isThirdParty(const std::string& thirdParty) {
    return thirdParty == "QQ" || thirdParty == "WECHAT" || thirdParty == "WEIBO";
}

bool hasTextParam(const EndpointRequest& request, const std::string& name) {
    if (!request.body.is_object()) return false;
    auto found = request.body.find(name);
    return found != request.body.end() && found->is_string();
}

}  // namespace

bool isCellPhone(const std::string& phone) {
    static const std::regex pattern("1[0-9]{10}");
    return std::regex_match(phone, pattern);
}

// A wrong password, an unknown number, a locked or a suspended account: success true with the
// account error code, no "data". A number with too many wrong passwords of late is refused for a while:
// success false and ERROR_USER_LOCKED.
nlohmann::ordered_json passwordLogin(const EndpointRequest& request) {
    if (!request.body.is_object()) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    auto outcome = request.users.passwordLogin(request.param("phone"), request.param("password"));
    if (outcome.throttled) return ApiAnswer::failure(outcome.error);
    if (!outcome.error.empty()) return ApiAnswer::refusal(outcome.error);
    return signedIn(outcome, request.baseURL);
}

// Needs a known "thirdParty" ("QQ", "WECHAT", "WEIBO"), an "identifier" and the share-and-login
// service's "thirdPartyToken" for that identifier.
nlohmann::ordered_json thirdPartyLogin(const EndpointRequest& request) {
    const std::string thirdParty = hasTextParam(request, "thirdParty") ? request.param("thirdParty") : "";
    const std::string identifier = hasTextParam(request, "identifier") ? request.param("identifier") : "";
    if (!isThirdParty(thirdParty) || identifier.empty()) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    if (!hasTextParam(request, "thirdPartyToken") ||
        !ThirdPartyTokens::verify(identifier, request.param("thirdPartyToken")))
        return ApiAnswer::failure(invalidThirdPartyToken);
    auto outcome =
        request.users.thirdPartyLogin(thirdParty, identifier, request.param("name"), request.param("picture"));
    return signedIn(outcome, request.baseURL);
}

// {"data": whether an account has the "phone"}.
nlohmann::ordered_json checkUserExisting(const EndpointRequest& request) {
    if (!hasTextParam(request, "phone") || request.param("phone").empty())
        return ApiAnswer::failure(ApiAnswer::invalidParameters);
    return ApiAnswer::success(request.users.userWithPhone(request.param("phone")).has_value());
}

// {"data": true} once a code is "sent" to a valid "phone" for the "type" "userRegistration" or
// "resetPassword" (a reset needs an existing account: "ERROR_USER_NOT_FOUND").
nlohmann::ordered_json sendVerificationCode(const EndpointRequest& request) {
    std::string phone = hasTextParam(request, "phone") ? request.param("phone") : "";
    std::string type = hasTextParam(request, "type") ? request.param("type") : "";
    if (!isCellPhone(phone) || (type != "userRegistration" && type != "resetPassword"))
        return ApiAnswer::failure(ApiAnswer::invalidParameters);
    if (type == "resetPassword" && !request.users.userWithPhone(phone))
        return ApiAnswer::failure("ERROR_USER_NOT_FOUND");
    return ApiAnswer::success(true);
}

// {"accessToken": a new session of the number's account, made when there is none} for the right
// "verificationCode"; an empty "accessToken" and "ERROR_USER_INCORRECT_VERIFICATION_CODE" for a wrong one.
nlohmann::ordered_json quickBinding(const EndpointRequest& request) {
    std::string phone = hasTextParam(request, "phone") ? request.param("phone") : "";
    if (!isCellPhone(phone) || !hasTextParam(request, "verificationCode"))
        return ApiAnswer::failure(ApiAnswer::invalidParameters);
    if (request.param("verificationCode") != demoVerificationCode) {
        auto answer = ApiAnswer::refusal("ERROR_USER_INCORRECT_VERIFICATION_CODE");
        answer["accessToken"] = "";
        return answer;
    }
    auto answer = ApiAnswer::success();
    answer["accessToken"] = request.users.openSession(request.users.accountIdForPhone(phone, "名字未设置"));
    return answer;
}

void registerAll(EndpointTable& table) {
    table.add("app/passwordLogin", UserPolicy::None, passwordLogin);
    table.add("app/thirdPartyLogin", UserPolicy::None, thirdPartyLogin);
    table.add("app/checkUserExisting", UserPolicy::None, checkUserExisting);
    table.add("app/sendVerificationCode", UserPolicy::None, sendVerificationCode);
    table.add("app/quickBinding", UserPolicy::None, quickBinding);
}

}  // namespace AccountEndpoints
