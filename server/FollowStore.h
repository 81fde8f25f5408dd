#pragma once

#include <mutex>
#include <string>
#include <vector>

// Which user follows which project, kept in memory. Each follow has its own identifier, the
// "followingId" that the followed-projects list carries and a removal names. Safe to use from the
// server's worker threads.
class FollowStore {
public:
    struct Follow {
        std::string followingId;
        std::string userId;
        std::string projectId;
    };

    // Records the follow (once per user and project) and returns its identifier.
    std::string follow(const std::string& userId, const std::string& projectId);
    bool follows(const std::string& userId, const std::string& projectId) const;
    // The user's follows, most recent first.
    std::vector<Follow> followsOfUser(const std::string& userId) const;
    // Removes those of the named follows that belong to the user; returns how many went.
    size_t remove(const std::string& userId, const std::vector<std::string>& followingIds);

private:
    mutable std::mutex mutex_;
    std::vector<Follow> follows_;
    unsigned long long followCounter_ = 0;
};
