/*
 * Turns one detail answer into the row models, carousel picture list, share texts and content rows
 * the detail screen shows. refreshModel keeps the answer, rebuilds each row model and hands
 * pictures and content to helpers. Numbers become plain decimal text.
 */
#include "Modules/Detail/DetailViewModel.h"

#include <charconv>
#include <cmath>

#include "Common/ApplicationPaths.h"
#include "Common/DetailContent/DetailContentRows.h"
#include "Common/Request/DetailModel.h"
#include "Common/ShareManager.h"
#include "Foundation/NSNumber.h"
#include "Modules/Detail/DetailCountCellModel.h"
#include "Modules/Detail/DetailTitleCellModel.h"
#include "Modules/Detail/DetailTitleTextCellModel.h"

namespace {

// The shortest plain decimal text that reads back as the same double (never an exponent form).
std::string shortestRealText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char buffer[400];
    // Fixed format without a precision gives the shortest text that reads back exactly: 99.5
    // becomes "99.5" and 1e21 becomes "1000000000000000000000". The 400 bytes hold the longest
    // fixed form, a subnormal near 5e-324, which takes about 327 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Every row model starts non-null with empty texts, so the rows have something to show before the
// first answer.
DetailViewModel::DetailViewModel()
    : titleModel(std::make_shared<DetailTitleCellModel>("")),
      organizationModel(std::make_shared<DetailTitleTextCellModel>("", "")),
      noticeModel(std::make_shared<DetailTitleTextCellModel>("", "")),
      countModol(std::make_shared<DetailCountCellModel>("", "")) {}

std::string DetailViewModel::numberText(const NSNumber& number) {
    if (number.kind() == NSNumber::Kind::Real) return shortestRealText(number.doubleValue());
    return number.stringValue();
}

void DetailViewModel::refreshModel(const std::shared_ptr<DetailModel>& answer) {
    // A null answer keeps everything from the last refresh.
    if (!answer) return;
    model = answer;
    const auto& project = *answer->project;
    shareTitle = project.title;
    refreshImages(answer);

    titleModel = std::make_shared<DetailTitleCellModel>(project.title);
    shareText = titleModel->title;
    titleModel->status = project.detailStatus();
    organizationModel = std::make_shared<DetailTitleTextCellModel>("慈善组织", project.organizationName);
    noticeModel = std::make_shared<DetailTitleTextCellModel>("信息公示", answer->latestNotice->title);
    countModol = std::make_shared<DetailCountCellModel>(numberText(project.donations), numberText(project.donators));
    refreshContents(project.content);
}

void DetailViewModel::refreshImages(const std::shared_ptr<DetailModel>& answer) {
    images.clear();
    // Null attachments and empty paths are skipped; when none remain, shareImageURL keeps its
    // previous value.
    for (const auto& attachment : answer->project->attachments)
        if (attachment && !attachment->filePath.empty()) images.push_back(attachment->filePath);
    if (images.empty()) return;
    shareImageURL = images.front();
    if (!ApplicationPaths::imageCacheExists(shareImageURL))
        ShareManager::defaultManager()->startDownloadShareImage(shareImageURL);
}

void DetailViewModel::refreshContents(const std::string& html) { contents = DetailContentRows::models(html); }
