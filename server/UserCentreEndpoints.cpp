#include "UserCentreEndpoints.h"

#include <string>
#include <vector>

#include "AccountChangeAnswer.h"
#include "ApiAnswer.h"
#include "DemoCatalog.h"
#include "DonationLedger.h"
#include "FollowStore.h"
#include "Paging.h"
#include "ProjectJSON.h"
#include "UserStore.h"

namespace UserCentreEndpoints {

namespace {

const char* const incorrectPassword = "ERROR_USER_INCORRECT_PASSWORD";

// The page of `rows` the request asks for, each row made into a list item by `item`.
template <typename Row, typename MakeItem>
nlohmann::ordered_json pagedAnswer(const EndpointRequest& request, const std::vector<Row>& rows, MakeItem item) {
    const Paging paging = Paging::fromRequest(request);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Row& row : paging.slice(rows)) {
        if (auto made = item(row); !made.is_null()) list.push_back(std::move(made));
    }
    return paging.answer(rows.size(), std::move(list));
}

nlohmann::ordered_json projectItem(const EndpointRequest& request, const std::string& projectId) {
    const CharityProject* project = request.catalog.project(projectId);
    return project ? ProjectJSON::listItem(*project, request.baseURL, &request.donations, request.user->id)
                   : nlohmann::ordered_json();
}

// The texts of a JSON array; nothing when the value is not an array of texts.
std::optional<std::vector<std::string>> textList(const nlohmann::ordered_json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& element : value) {
        if (!element.is_string()) return std::nullopt;
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

}  // namespace

// A page of the user's follows, most recent first; each project carries its "followingId".
nlohmann::ordered_json getMyFollowedCharityProjects(const EndpointRequest& request) {
    return pagedAnswer(request, request.follows.followsOfUser(request.user->id),
                       [&](const FollowStore::Follow& follow) {
                           auto item = projectItem(request, follow.projectId);
                           if (!item.is_null()) item["followingId"] = follow.followingId;
                           return item;
                       });
}

// Removes the follows named in "idList" that are the user's; others are left alone. "data" is true when
// the list could be read.
nlohmann::ordered_json removeMyFollowedCharityProjects(const EndpointRequest& request) {
    const auto ids =
        request.body.is_object() && request.body.contains("idList") ? textList(request.body["idList"]) : std::nullopt;
    if (!ids) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    request.follows.remove(request.user->id, *ids);
    return ApiAnswer::success(true);
}

// A page of the projects the user has paid donations to, with the user's amount and count per project.
nlohmann::ordered_json getMyDonatedCharityProjects(const EndpointRequest& request) {
    return pagedAnswer(request, request.donations.paidTotalsForUser(request.user->id),
                       [&](const DonationLedger::ProjectTotal& total) {
                           auto item = projectItem(request, total.projectId);
                           if (!item.is_null()) {
                               item["myTotalDonationAmount"] = total.amount;
                               item["myTotalDonationCount"] = total.count;
                           }
                           return item;
                       });
}

// Replaces the password when "oldPassword" is the current one; otherwise "data" false with
// "ERROR_USER_INCORRECT_PASSWORD".
nlohmann::ordered_json updatePassword(const EndpointRequest& request) {
    const std::string password = request.param("password");
    if (password.empty()) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    const std::string oldPassword = request.param("oldPassword");
    const auto change = request.users.changeUser(request.user->id, request.accessToken, [&](DemoUser& user) {
        if (user.password.empty() || user.password != oldPassword) return false;
        user.password = password;
        return true;
    });
    return AccountChangeAnswer::of(change, ApiAnswer::refusal(incorrectPassword, false));
}

void registerAll(EndpointTable& table) {
    table.add("app/getMyFollowedCharityProjects", UserPolicy::Required, getMyFollowedCharityProjects);
    table.add("app/removeMyFollowedCharityProjects", UserPolicy::Required, removeMyFollowedCharityProjects);
    table.add("app/getMyDonatedCharityProjects", UserPolicy::Required, getMyDonatedCharityProjects);
    table.add("app/updatePassword", UserPolicy::Required, updatePassword);
}

}  // namespace UserCentreEndpoints
