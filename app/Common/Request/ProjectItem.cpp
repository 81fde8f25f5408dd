/*
 * Registers the project fields that the list answers share, and builds project lists from a JSON
 * array, keeping only the elements that parse.
 */
#include "Common/Request/ProjectItem.h"

ProjectItem::ProjectItem() {
    registerField("id", &id);
    registerField("title", &title);
    registerField("summary", &summary);
    registerField("followingId", &followingId);
    registerField("status", &status);
    registerField("myTotalDonationAmount", &myTotalDonationAmount);
    registerField("myTotalDonationCount", &myTotalDonationCount);
    registerField("totalDonationCount", &totalDonationCount);
}

// Elements are appended after what the list already holds, so a caller that pages through results
// can pass the same vector for each page.
void ProjectItem::appendProjects(const JSON& object, const std::string& key,
                                 std::vector<std::shared_ptr<ProjectItem>>& list) {
    if (!object.is_object()) return;
    auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return;
    for (const auto& element : *found) {
        auto item = std::make_shared<ProjectItem>();
        if (item->parseWithJsonObject(element)) list.push_back(std::move(item));
    }
}
