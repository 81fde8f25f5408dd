#include "AccountEndpoints.h"

#include "ApiAnswer.h"
#include "UserStore.h"

namespace AccountEndpoints {

namespace {

nlohmann::ordered_json signedIn(const UserStore::LoginOutcome& outcome, const std::string& baseURL)
{
    auto answer = ApiAnswer::success();
    answer["data"] = {
        {"accessToken", outcome.accessToken},
        {"name", outcome.user.name},
        {"phone", outcome.user.phone},
        {"gender", outcome.user.gender},
        {"birthday", outcome.user.birthday},
        {"picture", outcome.user.pictureURL(baseURL)},
    };
    return answer;
}

}  // namespace

void registerAll(EndpointTable& table)
{
    table.add("app/passwordLogin", UserPolicy::None, passwordLogin);
    table.add("app/thirdPartyLogin", UserPolicy::None, thirdPartyLogin);
}

nlohmann::ordered_json passwordLogin(const EndpointRequest& request)
{
    if (!request.body.is_object())
        return ApiAnswer::failure(ApiAnswer::invalidParameters);
    auto outcome = request.users.passwordLogin(request.param("phone"), request.param("password"));
    if (!outcome.error.empty())
        return ApiAnswer::failure(outcome.error);
    return signedIn(outcome, request.baseURL);
}

nlohmann::ordered_json thirdPartyLogin(const EndpointRequest& request)
{
    auto outcome = request.users.thirdPartyLogin(request.param("thirdParty"), request.param("identifier"),
                                                 request.param("name"), request.param("picture"));
    return signedIn(outcome, request.baseURL);
}

}  // namespace AccountEndpoints
