#include "RegistrationEndpoints.h"

#include "AccountChangeAnswer.h"
#include "AccountEndpoints.h"
#include "ApiAnswer.h"
#include "UserStore.h"

namespace RegistrationEndpoints {

namespace {

const char* const incorrectCode = "ERROR_USER_INCORRECT_VERIFICATION_CODE";

bool takenByAnotherUser(const EndpointRequest& request, const std::string& phone) {
    auto owner = request.users.userWithPhone(phone);
    return owner && (!request.user || owner->id != request.user->id);
}

}  // namespace

// {"data": true, "exists": false} when the "phone" is free for the signed-in account, else
// {"data": false, "exists": true}.
nlohmann::ordered_json checkUserAndSendVerificationCode(const EndpointRequest& request) {
    const std::string phone = request.param("phone");
    if (!AccountEndpoints::isCellPhone(phone)) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    auto answer = ApiAnswer::success(!takenByAnotherUser(request, phone));
    answer["exists"] = takenByAnotherUser(request, phone);
    return answer;
}

// Stores "phone" and "password" on the signed-in account for the right "verificationCode":
// {"data": true}; a wrong code answers "data" false with "ERROR_USER_INCORRECT_VERIFICATION_CODE".
nlohmann::ordered_json updateSecurityInfo(const EndpointRequest& request) {
    const std::string phone = request.param("phone");
    const std::string password = request.param("password");
    if (!AccountEndpoints::isCellPhone(phone) || password.empty() || !request.user)
        return ApiAnswer::failure(ApiAnswer::invalidParameters);
    if (request.param("verificationCode") != AccountEndpoints::demoVerificationCode)
        return ApiAnswer::refusal(incorrectCode, false);
    const auto change = request.users.changeUser(request.user->id, request.accessToken, [&](DemoUser& user) {
        user.phone = phone;
        user.password = password;
        return true;
    });
    return AccountChangeAnswer::of(change, ApiAnswer::failure(ApiAnswer::invalidParameters));
}

// A new "password" for the account of "phone", with its "verificationCode"; refusals answer "data"
// false with "ERROR_USER_NOT_FOUND" or "ERROR_USER_INCORRECT_VERIFICATION_CODE".
nlohmann::ordered_json resetPassword(const EndpointRequest& request) {
    const std::string password = request.param("password");
    if (password.empty()) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    const std::string phone = request.param("phone");
    auto user = request.users.userWithPhone(phone);
    if (!user) return ApiAnswer::refusal("ERROR_USER_NOT_FOUND", false);
    if (request.param("verificationCode") != AccountEndpoints::demoVerificationCode)
        return ApiAnswer::refusal(incorrectCode, false);
    // The number is looked at again with the change: it may have passed to another account meanwhile.
    const auto change = request.users.changeUser(user->id, "", [&](DemoUser& account) {
        if (account.phone != phone) return false;
        account.password = password;
        return true;
    });
    return AccountChangeAnswer::of(change, ApiAnswer::refusal("ERROR_USER_NOT_FOUND", false));
}

void registerAll(EndpointTable& table) {
    table.add("app/checkUserAndsendVerificationCode", UserPolicy::Required, checkUserAndSendVerificationCode);
    table.add("app/updateSecurityInfo", UserPolicy::Required, updateSecurityInfo);
    table.add("app/resetPassword", UserPolicy::None, resetPassword);
}

}  // namespace RegistrationEndpoints
