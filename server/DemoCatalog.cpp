/*
 * Holds the seeded categories, projects and organizations and answers the discovery queries over
 * them. Every list query starts from inCategory, which collects pointers into projects_ for one
 * category or for all of them, then filters by text, status or pin flag and orders the result
 * through ProjectOrder. The pointers point into the member vectors, which no method here resizes;
 * lengthenNames only rewrites names in place. randomProjectTitle is the only method that changes
 * state during a query, so it alone takes a lock.
 */
#include "DemoCatalog.h"

#include <algorithm>

#include "DemoSeed.h"
#include "OrganizationSeed.h"
#include "ProjectOrder.h"

const std::string DemoCatalog::allCategories = "ALL";
const std::string DemoCatalog::hotspotCategory = "HOTSPOT-CARE";

namespace {

// Strips leading and trailing spaces, tabs, line breaks, form feeds and vertical tabs. An empty or
// all-blank text gives an empty string, which find treats as no filter; "  water \n" gives
// "water".
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// A plain, case-sensitive byte substring test on the title or the summary; the organization name
// is not searched.
bool mentions(const CharityProject& project, const std::string& words) {
    return project.title.find(words) != std::string::npos || project.summary.find(words) != std::string::npos;
}

}  // namespace

// Only the random generator is seeded from random_device, so the titles randomProjectTitle picks
// differ between runs while the data itself comes from the deterministic seeds.
DemoCatalog::DemoCatalog()
    : categories_(DemoSeed::categories()), projects_(DemoSeed::projects()),
      organizations_(OrganizationSeed::organizations()), random_(std::random_device{}()) {}

const std::vector<ProjectCategory>& DemoCatalog::categories() const { return categories_; }

const std::vector<CharityProject>& DemoCatalog::projects() const { return projects_; }

// A linear search over the projects; the pointer refers into projects_, and an unknown id gives
// nullptr.
const CharityProject* DemoCatalog::project(const std::string& id) const {
    auto found = std::find_if(projects_.begin(), projects_.end(), [&](const CharityProject& p) { return p.id == id; });
    return found == projects_.end() ? nullptr : &*found;
}

bool DemoCatalog::hasCategory(const std::string& name) const {
    return std::any_of(categories_.begin(), categories_.end(),
                       [&](const ProjectCategory& c) { return c.name == name; });
}

const std::vector<CharityOrganization>& DemoCatalog::organizations() const { return organizations_; }

const CharityOrganization* DemoCatalog::organization(const std::string& id) const {
    auto found = std::find_if(organizations_.begin(), organizations_.end(),
                              [&](const CharityOrganization& o) { return o.id == id; });
    return found == organizations_.end() ? nullptr : &*found;
}

// Organizations and their funds are searched in seed order and the first fund with that id wins;
// both pointers are null when none matches.
std::pair<const CharityOrganization*, const CharityFund*> DemoCatalog::fund(const std::string& id) const {
    for (const auto& organization : organizations_) {
        for (const auto& fund : organization.funds) {
            if (fund.id == id) return {&organization, &fund};
        }
    }
    return {nullptr, nullptr};
}

std::vector<const CharityProject*> DemoCatalog::inCategory(const std::string& categoryName) const {
    // The hot-spot category is treated like "ALL", so the hot-spot page draws from every
    // category's projects.
    const bool every = categoryName.empty() || categoryName == allCategories || categoryName == hotspotCategory;
    std::vector<const CharityProject*> result;
    for (const auto& project : projects_) {
        if (every || project.categoryName == categoryName) result.push_back(&project);
    }
    return result;
}

std::vector<const CharityProject*> DemoCatalog::find(const std::string& categoryName, const std::string& searchText,
                                                     const std::string& orderType) const {
    auto result = inCategory(categoryName);
    const std::string words = trimmed(searchText);
    // A search text that trims to nothing leaves every project of the category in the result.
    if (!words.empty())
        std::erase_if(result, [&](const CharityProject* project) { return !mentions(*project, words); });
    ProjectOrder::sort(result, orderType);
    return result;
}

std::vector<const CharityProject*> DemoCatalog::recommended(const std::string& categoryName, size_t count) const {
    auto result = inCategory(categoryName);
    // Only projects still raising money may fill the banner.
    std::erase_if(result, [](const CharityProject* project) { return project->status != "RAISING"; });
    ProjectOrder::sort(result, "MOST_DONATIONS");
    // Keeps the first `count` after sorting; a count of 0 gives an empty banner.
    if (result.size() > count) result.resize(count);
    return result;
}

std::vector<const CharityProject*> DemoCatalog::newest(const std::string& categoryName) const {
    auto result = inCategory(categoryName);
    ProjectOrder::sort(result, ProjectOrder::newArrival);
    return result;
}

std::vector<const CharityProject*> DemoCatalog::stuck(const std::string& categoryName) const {
    auto result = inCategory(categoryName);
    // The pinned projects keep the catalog's order; no sort is applied.
    std::erase_if(result, [](const CharityProject* project) { return !project->stick; });
    return result;
}

std::vector<const CharityProject*> DemoCatalog::hot(const std::string& categoryName) const {
    auto result = inCategory(categoryName);
    // Pinned projects are left out so that a project shown in the hot-spot banner is not repeated
    // in the rows.
    std::erase_if(result, [](const CharityProject* project) { return project->stick || project->status != "RAISING"; });
    ProjectOrder::sort(result, "MOST_DONATIONS");
    return result;
}

std::string DemoCatalog::randomProjectTitle() const {
    std::vector<const CharityProject*> raising;
    for (const auto& project : projects_) {
        if (project.status == "RAISING") raising.push_back(&project);
    }
    // Returns early because raising.size() - 1 would wrap around for an empty list and give the
    // distribution an invalid range.
    if (raising.empty()) return {};
    // The generator is mutable and shared by every caller of this const method; the lock
    // serializes the draws that change its state.
    std::lock_guard lock(randomMutex_);
    std::uniform_int_distribution<size_t> pick(0, raising.size() - 1);
    return raising[pick(random_)]->title;
}

void DemoCatalog::lengthenNames(const std::function<std::string(const std::string&, size_t)>& lengthen) {
    // One running number spans all names: categories first, then each organization followed by its
    // own funds, then the projects. With eight categories these get 0 to 7, and the first
    // organization gets 8.
    size_t variant = 0;
    for (auto& category : categories_) category.title = lengthen(category.title, variant++);
    for (auto& organization : organizations_) {
        organization.name = lengthen(organization.name, variant++);
        for (auto& fund : organization.funds) fund.name = lengthen(fund.name, variant++);
    }
    for (auto& project : projects_) {
        project.title = lengthen(project.title, variant++);
        // Projects carry a copy of their organization's name, so it is read again after the
        // organizations were renamed in the loop above; an unknown organizationId leaves the old
        // copy.
        if (const CharityOrganization* runner = organization(project.organizationId))
            project.organization = runner->name;
    }
}
