#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/Views/ComboBoxDelegate.h"
#include "UIKit/UISearchBar.h"

class ComboBox;
class ProjectCategoryItem;
class ProjectListViewController;
class ProjectSortItem;
class SortView;

// The root screen of the "项目" tab: a search bar that opens the search screen, a sort bar with the
// chosen category and sort order, each opening a drop-down list of choices, and the project list of the
// current choice below it. Must be owned by a shared_ptr.
class ProjectViewController : public BaseViewController, public UISearchBarDelegate, public ComboBoxDelegate {
public:
    static constexpr int64_t kCategoryBoxTag = 1000;
    static constexpr int64_t kSortBoxTag = 1001;
    static constexpr double kSortBarHeight = 40;
    // The search hint shows at most this many user-perceived characters before "...".
    static constexpr size_t kPlaceholderLength = 10;

    ProjectViewController() = default;

    std::shared_ptr<SortView> sortBar() const { return sortBar_; }
    std::shared_ptr<ComboBox> currentComboBox() const { return currentComboBox_.lock(); }
    std::shared_ptr<ProjectListViewController> projectListVC() const { return projectListVC_; }
    const std::vector<std::shared_ptr<ProjectCategoryItem>>& categorys() const { return categorys_; }
    std::shared_ptr<ProjectCategoryItem> currentCategory() const { return currentCategory_; }
    const std::vector<std::shared_ptr<ProjectSortItem>>& sorts() const { return sorts_; }
    std::shared_ptr<ProjectSortItem> currentSort() const { return currentSort_; }

    void viewDidLoad() override;

    // A tap on the sort bar's button at the index: 0 toggles the category list, 1 the sort list.
    void sortBarButtonTapped(int64_t index);

    bool respondsToDidClickAtIndex() const override { return true; }
    void comboBox(ComboBox& box, int64_t didClickAtIndex) override;

    // The search bar never edits here: touching it opens the search screen.
    std::optional<bool> searchBarShouldBeginEditing(UISearchBar& searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar& searchBar) override;

    // The search hint for a stored text: its first 10 user-perceived characters and "..." when longer.
    static std::string placeholderForStoredText(const std::string& storedText);

private:
    void buildSearchBar();
    void loadChoices();
    void updateSortBarTitles();
    void buildProjectList();
    void layOutSortBarAndList();
    // Closes the open list; true when it was the list of that tag.
    bool closeOpenComboBox(int64_t tagOfTappedButton);
    // A new box of the titles hanging from the sort bar, the current choice at `markedIndex` marked.
    void openComboBox(const std::vector<std::string>& titles, int64_t tag, int64_t markedIndex);
    std::string currentCategoryName() const;
    std::string currentSortName() const;

    std::shared_ptr<SortView> sortBar_;
    std::weak_ptr<ComboBox> currentComboBox_;
    std::shared_ptr<ProjectListViewController> projectListVC_;
    std::vector<std::shared_ptr<ProjectCategoryItem>> categorys_;
    std::shared_ptr<ProjectCategoryItem> currentCategory_;
    std::vector<std::shared_ptr<ProjectSortItem>> sorts_;
    std::shared_ptr<ProjectSortItem> currentSort_;
};
