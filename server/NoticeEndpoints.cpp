#include "NoticeEndpoints.h"

#include <algorithm>

#include "ApiAnswer.h"
#include "AttachmentFiles.h"
#include "DemoCatalog.h"
#include "Paging.h"

namespace NoticeEndpoints {

namespace {

// Projects get between one and three notices; the first project gets enough for several pages.
constexpr size_t noticesOfFirstProject = 45;

const char* const noticeTitles[] = {"项目启动公告", "善款拨付进度公示", "物资采购明细公示", "项目执行情况报告",
                                    "项目结项审计报告"};

size_t noticeCount(size_t projectIndex) { return projectIndex == 0 ? noticesOfFirstProject : 1 + projectIndex % 3; }

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Later notices of a project are newer, one day apart.
std::string noticeDate(size_t number) {
    const int day = 1 + static_cast<int>(number % 28);
    const int month = 1 + static_cast<int>((number / 28) % 12);
    return "2016-" + twoDigits(month) + "-" + twoDigits(day) + " 10:" + twoDigits(static_cast<int>(number % 60)) +
           ":00";
}

nlohmann::ordered_json attachment(const std::string& noticeId, size_t index, bool pdf) {
    const std::string stem = pdf ? "report-" + std::to_string(index + 1) : "list-" + std::to_string(index + 1);
    const std::string extension = pdf ? "PDF" : "TXT";
    return {{"id", noticeId + "-a" + std::to_string(index + 1)},
            {"file_path", "/notices/" + noticeId + "/" + stem + (pdf ? ".pdf" : ".txt")},
            {"name", (pdf ? "项目报告" : "物资清单") + std::to_string(index + 1) + (pdf ? ".pdf" : ".txt")},
            {"type", extension}};
}

nlohmann::ordered_json notice(const CharityProject& project, size_t number) {
    const std::string id = project.id + "-" + std::to_string(number + 1);
    const std::string title = noticeTitles[number % std::size(noticeTitles)];
    nlohmann::ordered_json attachments = nlohmann::ordered_json::array();
    // Every notice's text points to its attachments: each has one to three.
    for (size_t index = 0; index < 1 + number % 3; ++index)
        attachments.push_back(attachment(id, index, index % 2 == 0));
    return {{"id", id},
            {"title", title + "（第" + std::to_string(number + 1) + "期）"},
            {"dateCreated", noticeDate(number)},
            {"project", project.title},
            {"account", project.organization},
            {"content",
             "「" + project.title + "」" + title + "。\n感谢每一位捐赠人的支持，本期善款已按计划使用，明细见附件。"},
            {"projectId", project.id},
            {"attachments", attachments}};
}

// The notice with each attachment's "file_size": the length of the file served at its path. Worked out
// only for the notice asked for, as making a PDF takes a while.
nlohmann::ordered_json withFileSizes(nlohmann::ordered_json notice) {
    for (auto& attachment : notice["attachments"])
        attachment["file_size"] = AttachmentFiles::fileSize(attachment["file_path"].get<std::string>().substr(1));
    return notice;
}

// The notice with exactly `count` attachments: its own, then text files.
nlohmann::ordered_json withAttachmentCount(nlohmann::ordered_json notice, size_t count) {
    auto& attachments = notice["attachments"];
    const std::string id = notice["id"].get<std::string>();
    while (attachments.size() > count) attachments.erase(attachments.size() - 1);
    for (size_t index = attachments.size(); index < count; ++index) attachments.push_back(attachment(id, index, false));
    return notice;
}

// The list rows carry no content and no attachments, as the platform's list answers do.
nlohmann::ordered_json listRow(const nlohmann::ordered_json& full) {
    nlohmann::ordered_json row = full;
    row.erase("content");
    row.erase("attachments");
    return row;
}

}  // namespace

std::vector<nlohmann::ordered_json> demoNotices(const DemoCatalog& catalog, const std::string& projectId) {
    std::vector<nlohmann::ordered_json> notices;
    const auto& projects = catalog.projects();
    for (size_t projectIndex = 0; projectIndex < projects.size(); ++projectIndex) {
        if (!projectId.empty() && projects[projectIndex].id != projectId) continue;
        for (size_t number = 0; number < noticeCount(projectIndex); ++number)
            notices.push_back(notice(projects[projectIndex], number));
    }
    std::stable_sort(notices.begin(), notices.end(), [](const auto& a, const auto& b) {
        return a["dateCreated"].template get<std::string>() > b["dateCreated"].template get<std::string>();
    });
    return notices;
}

std::optional<nlohmann::ordered_json> latestNoticeOf(const DemoCatalog& catalog, const std::string& projectId) {
    const auto& projects = catalog.projects();
    for (size_t projectIndex = 0; projectIndex < projects.size(); ++projectIndex) {
        if (projects[projectIndex].id != projectId) continue;
        std::optional<nlohmann::ordered_json> latest;
        for (size_t number = 0; number < noticeCount(projectIndex); ++number) {
            auto candidate = notice(projects[projectIndex], number);
            if (!latest || candidate["dateCreated"].get<std::string>() > (*latest)["dateCreated"].get<std::string>())
                latest = std::move(candidate);
        }
        return latest;
    }
    return std::nullopt;
}

// A page of notices, newest first: of one project, or of every project for "0" (or none given).
nlohmann::ordered_json getCharityProjectNotices(const EndpointRequest& request) {
    const std::string projectId = request.param("projectId");
    const bool everyProject = projectId.empty() || projectId == "0";
    std::vector<nlohmann::ordered_json> rows;
    for (const auto& full : demoNotices(request.catalog, everyProject ? "" : projectId)) rows.push_back(listRow(full));
    const Paging paging = Paging::fromRequest(request);
    return paging.answer(rows.size(), paging.slice(rows));
}

// One notice by "id", with its content and attachments (each with the true size of its file);
// ERROR_INVALID_PARAMETERS for an unknown id.
nlohmann::ordered_json getCharityProjectNotice(const EndpointRequest& request) {
    const std::string id = request.param("id");
    for (const auto& full : demoNotices(request.catalog)) {
        if (full["id"] != id) continue;
        const size_t count = request.catalog.noticeAttachmentCount();
        return ApiAnswer::success(withFileSizes(count > 0 ? withAttachmentCount(full, count) : full));
    }
    return ApiAnswer::failure(ApiAnswer::invalidParameters);
}

void registerAll(EndpointTable& table) {
    table.add("app/getCharityProjectNotices", UserPolicy::None, getCharityProjectNotices);
    table.add("app/getCharityProjectNotice", UserPolicy::None, getCharityProjectNotice);
}

}  // namespace NoticeEndpoints
