/*
 * Serves the project detail endpoint and the signed-in user's follow check and follow action.
 * getCharityProjectWithLatestNotice builds the project with projectDetail, whose amounts and donor
 * counts come from ProjectJSON with the donation ledger, and adds the latest notice from
 * NoticeEndpoints. The two follow endpoints share followAnswer, which checks the project and the
 * user before it touches the FollowStore. registerAll requires a signed-in user only for the
 * follow paths.
 */
#include "DetailEndpoints.h"

#include <algorithm>

#include "ApiAnswer.h"
#include "DemoCatalog.h"
#include "FollowStore.h"
#include "NoticeEndpoints.h"
#include "ProjectJSON.h"

namespace DetailEndpoints {

namespace {

// With no notice the answer still carries "id" and "title", both empty, so its shape never
// changes.
nlohmann::ordered_json latestNotice(const DemoCatalog& catalog, const std::string& projectId) {
    if (auto notice = NoticeEndpoints::latestNoticeOf(catalog, projectId))
        return {{"id", notice->value("id", "")}, {"title", notice->value("title", "")}};
    return {{"id", ""}, {"title", ""}};
}

// Runs `act` on the known project named by the body's "projectId" for the signed-in user and answers
// with its result as "data"; an unknown project or a missing user gets an error answer instead.
template <typename Act>
nlohmann::ordered_json followAnswer(const EndpointRequest& request, Act act) {
    // The project is checked before the user, so an unknown project answers invalidParameters even
    // when no one is signed in.
    const CharityProject* project = request.catalog.project(request.param("projectId"));
    if (!project) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    if (!request.user) return ApiAnswer::failure(ApiAnswer::notAuthorized);
    return ApiAnswer::success(act(request.user->id, project->id));
}

// The answer's data is the boolean the FollowStore gives for this user and project.
nlohmann::ordered_json isFollowing(const EndpointRequest& request) {
    return followAnswer(request, [&](const std::string& userId, const std::string& projectId) {
        return request.follows.follows(userId, projectId);
    });
}

// Answers true after recording the follow.
nlohmann::ordered_json follow(const EndpointRequest& request) {
    return followAnswer(request, [&](const std::string& userId, const std::string& projectId) {
        request.follows.follow(userId, projectId);
        return true;
    });
}

}  // namespace

std::string detailStatus(const CharityProject& project) {
    // RAISING becomes PUBLISHED; EXECUTING and FINISHED pass through unchanged.
    return project.status == "RAISING" ? "PUBLISHED" : project.status;
}

nlohmann::ordered_json projectDetail(const CharityProject& project, const DemoCatalog& catalog,
                                     const std::string& baseURL, const DonationLedger& ledger) {
    nlohmann::ordered_json item;
    item["id"] = project.id;
    item["title"] = project.title;
    item["summary"] = project.summary;
    item["content"] = project.descriptionHTML(baseURL);
    item["status"] = detailStatus(project);
    // The raised amount and donor count come from ProjectJSON, which is given the ledger.
    item["donations"] = ProjectJSON::raisedAmount(project, &ledger);
    item["donators"] = ProjectJSON::totalDonationCount(project, &ledger);
    // "accountName" and "organizationName" both carry the project's copy of the organization name.
    item["accountName"] = project.organization;
    item["organizationId"] = project.organizationId;
    item["organizationName"] = project.organization;
    item["wapUrl"] = baseURL + "/projects/" + project.id + ".html";
    item["attachments"] = ProjectJSON::attachments(project, baseURL);
    return item;
}

// The project named by "id" with its description, counts, pictures and latest notice;
// ERROR_INVALID_PARAMETERS for an unknown id.
nlohmann::ordered_json getCharityProjectWithLatestNotice(const EndpointRequest& request) {
    const CharityProject* project = request.catalog.project(request.param("id"));
    // An unknown or missing id answers invalidParameters.
    if (!project) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    auto answer = ApiAnswer::success();
    answer["project"] = projectDetail(*project, request.catalog, request.baseURL, request.donations);
    answer["latestNotice"] = latestNotice(request.catalog, project->id);
    return answer;
}

void registerAll(EndpointTable& table) {
    table.add("app/getCharityProjectWithLatestNotice", UserPolicy::None, getCharityProjectWithLatestNotice);
    table.add("app/isFollowingCharityProject", UserPolicy::Required, isFollowing);
    table.add("app/followCharityProject", UserPolicy::Required, follow);
}

}  // namespace DetailEndpoints
