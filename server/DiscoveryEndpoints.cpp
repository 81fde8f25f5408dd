#include "DiscoveryEndpoints.h"

#include "ApiAnswer.h"
#include "DemoCatalog.h"
#include "Paging.h"
#include "ProjectJSON.h"

namespace DiscoveryEndpoints {

namespace {

constexpr size_t bannerSize = 3;

nlohmann::ordered_json categoryList(const DemoCatalog& catalog) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& category : catalog.categories())
        list.push_back({{"name", category.name}, {"title", category.title}});
    return list;
}

// The keys a home list answer gives its banner and its rows.
struct BannerPageKeys {
    const char* banner;
    const char* rows;
};

// One page of `rows` with "hasMore"; the banner, which `banner` picks, comes with the first page only.
template <typename PickBanner>
nlohmann::ordered_json bannerPage(const EndpointRequest& request, const std::vector<const CharityProject*>& rows,
                                  BannerPageKeys keys, PickBanner banner) {
    const Paging paging = Paging::fromRequest(request);
    std::vector<const CharityProject*> bannerProjects;
    if (paging.pageStart() == 1) bannerProjects = banner();

    auto answer = ApiAnswer::success();
    answer["hasMore"] = !paging.isEnd(rows.size());
    answer[keys.banner] = ProjectJSON::listItems(bannerProjects, request.baseURL, &request.donations);
    answer[keys.rows] = ProjectJSON::listItems(paging.slice(rows), request.baseURL, &request.donations);
    return answer;
}

}  // namespace

nlohmann::ordered_json getAllCategories(const EndpointRequest& request) {
    return ApiAnswer::success(categoryList(request.catalog));
}

nlohmann::ordered_json getHome(const EndpointRequest& request) {
    auto answer = ApiAnswer::success();
    answer["randomProjectTitle"] = request.catalog.randomProjectTitle();
    answer["categories"] = categoryList(request.catalog);
    return answer;
}

// The banner comes with the first page only; the rows are the category's projects, newest first.
nlohmann::ordered_json getHomeProjects(const EndpointRequest& request) {
    const std::string category = request.param("categoryName");
    return bannerPage(request, request.catalog.newest(category), {"recommendedCharityProjects", "charityProjects"},
                      [&] { return request.catalog.recommended(category, bannerSize); });
}

// Pinned projects fill the banner of the first page; the rows are the projects most supported right now.
nlohmann::ordered_json getHotAndStickProjects(const EndpointRequest& request) {
    const std::string category = request.param("categoryName");
    return bannerPage(request, request.catalog.hot(category), {"stickCharityProjects", "hotCharityProjects"},
                      [&] { return request.catalog.stuck(category); });
}

nlohmann::ordered_json getCharityProjectsByCategory(const EndpointRequest& request) {
    const Paging paging = Paging::fromRequest(request);
    const auto matches =
        request.catalog.find(request.param("categoryName"), request.param("searchText"), request.param("orderType"));

    return paging.answer(matches.size(),
                         ProjectJSON::listItems(paging.slice(matches), request.baseURL, &request.donations));
}

void registerAll(EndpointTable& table) {
    table.add("app/getAllCategories", UserPolicy::None, getAllCategories);
    table.add("app/getHome", UserPolicy::None, getHome);
    table.add("app/getHomeProjects", UserPolicy::None, getHomeProjects);
    table.add("app/getHotAndStickProjects", UserPolicy::None, getHotAndStickProjects);
    table.add("app/getCharityProjectsByCategory", UserPolicy::None, getCharityProjectsByCategory);
}

}  // namespace DiscoveryEndpoints
