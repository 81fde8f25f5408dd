#pragma once

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

#include "EndpointRequest.h"

// One page of a list: "pageStart" counts from 1, "pageSize" items per page.
class Paging {
public:
    static constexpr long long defaultPageSize = 20;
    static constexpr long long maximumPageSize = 100;

    // Reads "pageStart" and "pageSize"; a missing or unusable value takes the default (page 1, 20 items).
    static Paging fromRequest(const EndpointRequest& request);
    Paging(long long pageStart, long long pageSize);

    long long pageStart() const { return pageStart_; }
    long long pageSize() const { return pageSize_; }
    // True when no item lies beyond this page.
    bool isEnd(size_t totalCount) const;
    // A success answer with this page of a list of `totalCount` items: "totalCount", "isEnd" and the
    // page's items as "data".
    nlohmann::ordered_json answer(size_t totalCount, nlohmann::ordered_json pageItems) const;

    template <typename T>
    std::vector<T> slice(const std::vector<T>& items) const {
        const size_t first = firstIndex();
        if (first >= items.size()) return {};
        const size_t last = std::min(items.size(), first + static_cast<size_t>(pageSize_));
        return std::vector<T>(items.begin() + static_cast<std::ptrdiff_t>(first),
                              items.begin() + static_cast<std::ptrdiff_t>(last));
    }

private:
    size_t firstIndex() const;

    long long pageStart_;
    long long pageSize_;
};
