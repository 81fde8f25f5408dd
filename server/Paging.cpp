/*
 * Clamps a requested page, maps it onto list indexes and wraps one page's items with the list's
 * totals.
 */
#include "Paging.h"

#include "ApiAnswer.h"

Paging Paging::fromRequest(const EndpointRequest& request) {
    return Paging(request.integerParam("pageStart", 1), request.integerParam("pageSize", defaultPageSize));
}

// A start below 1 becomes 1. A size below 1 becomes 20, and a size above 100 becomes 100.
Paging::Paging(long long pageStart, long long pageSize)
    : pageStart_(pageStart < 1 ? 1 : pageStart),
      pageSize_(pageSize < 1 ? defaultPageSize : std::min(pageSize, maximumPageSize)) {}

size_t Paging::firstIndex() const {
    // Pages far beyond any list simply come out empty; keep the product from overflowing.
    constexpr long long farPage = 1'000'000'000LL / maximumPageSize;
    // Page 3 of size 20 starts at index 40. With 50 items, 40 + 20 ≥ 50, so isEnd is true.
    const long long page = std::min(pageStart_, farPage);
    return static_cast<size_t>((page - 1) * pageSize_);
}

bool Paging::isEnd(size_t totalCount) const { return firstIndex() + static_cast<size_t>(pageSize_) >= totalCount; }

nlohmann::ordered_json Paging::answer(size_t totalCount, nlohmann::ordered_json pageItems) const {
    auto answer = ApiAnswer::success();
    answer["totalCount"] = totalCount;
    answer["isEnd"] = isEnd(totalCount);
    answer["data"] = std::move(pageItems);
    return answer;
}
