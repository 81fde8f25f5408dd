#pragma once
#include <memory>

#include "Common/BaseViewController.h"
#include "UIKit/UISearchBar.h"

class ProjectListViewController;

// Searches every category's projects by words: an editable search bar in the navigation bar, the
// results (newest first) below it in a project list in search mode. Must be owned by a shared_ptr.
class SearchViewController : public BaseViewController, public UISearchBarDelegate {
public:
    static constexpr const char* kSearchCategoryName = "ALL";
    static constexpr const char* kSearchSortName = "NEW_ARRIVAL";

    SearchViewController() = default;

    std::shared_ptr<UISearchBar> searchBar() const { return searchBar_; }
    std::shared_ptr<ProjectListViewController> projectListVC() const { return projectListVC_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override { BaseViewController::didReceiveMemoryWarning(); }

    // Runs a search for the bar's text, untrimmed, and closes the keyboard.
    void searchBarSearchButtonClicked(UISearchBar& searchBar) override;

private:
    void buildSearchBar();
    void buildResultList();

    std::shared_ptr<UISearchBar> searchBar_;
    std::shared_ptr<ProjectListViewController> projectListVC_;
};
