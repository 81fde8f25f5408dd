#include "RegistrationEndpoints.h"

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
    if (takenByAnotherUser(request, phone)) return ApiAnswer::refusal("ERROR_USER_PHONE_EXISTS", false);
    DemoUser user = *request.user;
    user.phone = phone;
    user.password = password;
    return ApiAnswer::success(request.users.updateUser(user, request.accessToken));
}

// A new "password" for the account of "phone", with its "verificationCode"; refusals answer "data"
// false with "ERROR_USER_NOT_FOUND" or "ERROR_USER_INCORRECT_VERIFICATION_CODE".
nlohmann::ordered_json resetPassword(const EndpointRequest& request) {
    const std::string password = request.param("password");
    if (password.empty()) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    auto user = request.users.userWithPhone(request.param("phone"));
    if (!user) return ApiAnswer::refusal("ERROR_USER_NOT_FOUND", false);
    if (request.param("verificationCode") != AccountEndpoints::demoVerificationCode)
        return ApiAnswer::refusal(incorrectCode, false);
    user->password = password;
    return ApiAnswer::success(request.users.updateUser(*user));
}

void registerAll(EndpointTable& table) {
    table.add("app/checkUserAndsendVerificationCode", UserPolicy::Required, checkUserAndSendVerificationCode);
    table.add("app/updateSecurityInfo", UserPolicy::Required, updateSecurityInfo);
    table.add("app/resetPassword", UserPolicy::None, resetPassword);
}

}  // namespace RegistrationEndpoints
