/*
 * Maps an orderType code to a comparator and sorts project pointers with it. choices lists the
 * codes with their Chinese titles.
 */
#include "ProjectOrder.h"

#include <algorithm>
#include <functional>

const std::string ProjectOrder::newArrival = "NEW_ARRIVAL";

namespace {

using Before = std::function<bool(const CharityProject*, const CharityProject*)>;

// Every comparator puts the larger value first. A code that matches none falls through to the
// newest publishDay first.
Before comparatorFor(const std::string& orderType) {
    if (orderType == "MOST_DONATIONS")
        return [](auto a, auto b) { return a->totalDonationCount > b->totalDonationCount; };
    if (orderType == "MOST_RAISED") return [](auto a, auto b) { return a->raisedAmount > b->raisedAmount; };
    if (orderType == "NEARLY_DONE") {
        // Projects still raising money, closest to their target first; the others after them.
        return [](auto a, auto b) {
            bool aRaising = a->status == "RAISING", bRaising = b->status == "RAISING";
            // A raising project precedes a non-raising one whatever their progress. Progress only
            // decides within the same group.
            if (aRaising != bRaising) return aRaising;
            return a->progress() > b->progress();
        };
    }
    return [](auto a, auto b) { return a->publishDay > b->publishDay; };
}

}  // namespace

const std::vector<ProjectOrder::Choice>& ProjectOrder::choices() {
    static const std::vector<Choice> all{
        {newArrival, "最新上线"},
        {"MOST_DONATIONS", "爱心最多"},
        {"MOST_RAISED", "筹款最多"},
        {"NEARLY_DONE", "即将完成"},
    };
    return all;
}

void ProjectOrder::sort(std::vector<const CharityProject*>& projects, const std::string& orderType) {
    // stable_sort keeps equal projects in the order they came in.
    std::stable_sort(projects.begin(), projects.end(), comparatorFor(orderType));
}
