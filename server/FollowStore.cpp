/*
 * Stores follows in one vector in the order they were made, under a mutex held for each call. Ids
 * come from a counter that only grows, so an id is not given out again after its follow is
 * removed.
 */
#include "FollowStore.h"

#include <algorithm>

std::string FollowStore::follow(const std::string& userId, const std::string& projectId) {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(follows_.begin(), follows_.end(), [&](const Follow& follow) {
        return follow.userId == userId && follow.projectId == projectId;
    });
    // Following the same project again returns the first follow's id and adds nothing.
    if (found != follows_.end()) return found->followingId;
    follows_.push_back({"FOLLOW-" + std::to_string(++followCounter_), userId, projectId});
    return follows_.back().followingId;
}

bool FollowStore::follows(const std::string& userId, const std::string& projectId) const {
    std::lock_guard lock(mutex_);
    return std::any_of(follows_.begin(), follows_.end(),
                       [&](const Follow& follow) { return follow.userId == userId && follow.projectId == projectId; });
}

std::vector<FollowStore::Follow> FollowStore::followsOfUser(const std::string& userId) const {
    std::lock_guard lock(mutex_);
    std::vector<Follow> mine;
    for (auto it = follows_.rbegin(); it != follows_.rend(); ++it)
        if (it->userId == userId) mine.push_back(*it);
    return mine;
}

size_t FollowStore::remove(const std::string& userId, const std::vector<std::string>& followingIds) {
    std::lock_guard lock(mutex_);
    const size_t before = follows_.size();
    // Ids of other users' follows, unknown ids and repeated ids remove nothing extra; the count
    // returned is only what actually went.
    std::erase_if(follows_, [&](const Follow& follow) {
        return follow.userId == userId &&
               std::find(followingIds.begin(), followingIds.end(), follow.followingId) != followingIds.end();
    });
    return before - follows_.size();
}
