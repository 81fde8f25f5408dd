#include "DiscoveryEndpoints.h"

#include "ApiAnswer.h"
#include "DemoCatalog.h"
#include "Paging.h"
#include "ProjectJSON.h"

namespace DiscoveryEndpoints {

namespace {

constexpr size_t bannerSize = 3;

nlohmann::ordered_json categoryList(const DemoCatalog& catalog)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& category : catalog.categories())
        list.push_back({{"name", category.name}, {"title", category.title}});
    return list;
}

}  // namespace

void registerAll(EndpointTable& table)
{
    table.add("app/getAllCategories", UserPolicy::None, getAllCategories);
    table.add("app/getHome", UserPolicy::None, getHome);
    table.add("app/getHomeProjects", UserPolicy::None, getHomeProjects);
    table.add("app/getHotAndStickProjects", UserPolicy::None, getHotAndStickProjects);
    table.add("app/getCharityProjectsByCategory", UserPolicy::None, getCharityProjectsByCategory);
}

nlohmann::ordered_json getAllCategories(const EndpointRequest& request)
{
    auto answer = ApiAnswer::success();
    answer["data"] = categoryList(request.catalog);
    return answer;
}

nlohmann::ordered_json getHome(const EndpointRequest& request)
{
    auto answer = ApiAnswer::success();
    answer["randomProjectTitle"] = request.catalog.randomProjectTitle();
    answer["categories"] = categoryList(request.catalog);
    return answer;
}

// The banner comes with the first page only; the rows are the category's projects, newest first.
nlohmann::ordered_json getHomeProjects(const EndpointRequest& request)
{
    const std::string category = request.param("categoryName");
    const Paging paging = Paging::fromRequest(request);
    const auto rows = request.catalog.newest(category);
    std::vector<const CharityProject*> banner;
    if (paging.pageStart() == 1)
        banner = request.catalog.recommended(category, bannerSize);

    auto answer = ApiAnswer::success();
    answer["hasMore"] = !paging.isEnd(rows.size());
    answer["recommendedCharityProjects"] = ProjectJSON::listItems(banner, request.baseURL, &request.donations);
    answer["charityProjects"] = ProjectJSON::listItems(paging.slice(rows), request.baseURL, &request.donations);
    return answer;
}

// Pinned projects fill the banner of the first page; the rows are the projects most supported right now.
nlohmann::ordered_json getHotAndStickProjects(const EndpointRequest& request)
{
    const std::string category = request.param("categoryName");
    const Paging paging = Paging::fromRequest(request);
    const auto rows = request.catalog.hot(category);
    std::vector<const CharityProject*> banner;
    if (paging.pageStart() == 1)
        banner = request.catalog.stuck(category);

    auto answer = ApiAnswer::success();
    answer["hasMore"] = !paging.isEnd(rows.size());
    answer["stickCharityProjects"] = ProjectJSON::listItems(banner, request.baseURL, &request.donations);
    answer["hotCharityProjects"] = ProjectJSON::listItems(paging.slice(rows), request.baseURL, &request.donations);
    return answer;
}

nlohmann::ordered_json getCharityProjectsByCategory(const EndpointRequest& request)
{
    const Paging paging = Paging::fromRequest(request);
    const auto matches =
        request.catalog.find(request.param("categoryName"), request.param("searchText"), request.param("orderType"));

    auto answer = ApiAnswer::success();
    answer["totalCount"] = matches.size();
    answer["isEnd"] = paging.isEnd(matches.size());
    answer["data"] = ProjectJSON::listItems(paging.slice(matches), request.baseURL, &request.donations);
    return answer;
}

}  // namespace DiscoveryEndpoints
