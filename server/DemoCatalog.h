#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CharityOrganization.h"
#include "CharityProject.h"
#include "ProjectCategory.h"

// The categories and projects the server answers with, and the queries the discovery endpoints make.
class DemoCatalog {
public:
    static const std::string allCategories;    // "ALL"
    static const std::string hotspotCategory;  // "HOTSPOT-CARE"

    DemoCatalog();  // the seeded demo data set

    const std::vector<ProjectCategory>& categories() const;
    const std::vector<CharityProject>& projects() const;
    const CharityProject* project(const std::string& id) const;
    bool hasCategory(const std::string& name) const;
    // The organizations running the projects, with their funds; nullptr for an unknown identifier.
    const std::vector<CharityOrganization>& organizations() const;
    const CharityOrganization* organization(const std::string& id) const;
    // The fund of that identifier and the organization running it, or nothing.
    std::pair<const CharityOrganization*, const CharityFund*> fund(const std::string& id) const;

    // Projects of `categoryName` ("ALL", "HOTSPOT-CARE" or empty: every category) whose title or summary
    // contains the trimmed `searchText` (empty: no filter), in the order `orderType` names.
    std::vector<const CharityProject*> find(const std::string& categoryName, const std::string& searchText,
                                            const std::string& orderType) const;
    // The home page of a category: its banner (most supported projects still raising money) and its rows (newest
    // first).
    std::vector<const CharityProject*> recommended(const std::string& categoryName, size_t count) const;
    std::vector<const CharityProject*> newest(const std::string& categoryName) const;
    // The hot-spot page: pinned projects for the banner, then projects still raising money, most supported first.
    std::vector<const CharityProject*> stuck(const std::string& categoryName) const;
    std::vector<const CharityProject*> hot(const std::string& categoryName) const;

    std::string randomProjectTitle() const;

    // Renames every category, project, organization and fund (before the server starts): `lengthen` gets each
    // name and a running number.
    void lengthenNames(const std::function<std::string(const std::string&, size_t)>& lengthen);

    // How many attachments a notice asked for by its id carries: its own, then text files. 0: its own one
    // to three.
    size_t noticeAttachmentCount() const { return noticeAttachmentCount_; }
    void setNoticeAttachmentCount(size_t count) { noticeAttachmentCount_ = count; }

private:
    std::vector<const CharityProject*> inCategory(const std::string& categoryName) const;

    std::vector<ProjectCategory> categories_;
    std::vector<CharityProject> projects_;
    std::vector<CharityOrganization> organizations_;
    std::atomic<size_t> noticeAttachmentCount_{0};
    mutable std::mutex randomMutex_;
    mutable std::mt19937 random_;
};
