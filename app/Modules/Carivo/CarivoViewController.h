#pragma once
#include <memory>

#include "Common/BaseViewController.h"
#include "Foundation/NSJSONSerialization.h"
#include "Modules/Carivo/CarivoAdaptorDelegate.h"

class CarivoAdaptor;
class CarivoHeaderView;
class CarivoViewModel;
class UITableView;

// The third tab, "Carivo": the platform's donation summary, a row of buttons for every four project
// categories, the menu rows to the notices, the handbook, the about page and the cooperating
// organizations, and "加入我们" (the login) while nobody is logged in. The summary loads at start and
// on every pull of the table. Made from the "Main" storyboard scene "CarivoViewController", which
// connects `tableView` and `headerView` and holds the "CarivoCommonCell" prototype.
class CarivoViewController : public BaseViewController, public CarivoAdaptorDelegate {
public:
    static constexpr const char* kSceneIdentifier = "CarivoViewController";

    CarivoViewController();
    ~CarivoViewController() override;

    void viewDidLoad() override;
    // The join-us section follows the login state at every appearance.
    void viewWillAppear(bool animated) override;

    bool respondsToDidClickCategory() const override { return true; }
    // Opens the category's project list.
    void adaptorDidClickCategory(CarivoAdaptor& adaptor, const std::shared_ptr<ProjectCategoryItem>& category) override;

    // Asks for the summary again (the pull-to-refresh closure).
    void refresh();

    // Outlets, connected by the storyboard scene (owned by the view tree).
    std::weak_ptr<UITableView> tableView;
    std::weak_ptr<CarivoHeaderView> headerView;

    std::shared_ptr<CarivoViewModel> viewModel() const { return viewModel_; }
    std::shared_ptr<CarivoAdaptor> adaptor() const { return adaptor_; }

private:
    void installRefreshHeader(UITableView& table);
    void refreshDidSucceed(const JSON& answer);
    void endRefreshing();

    std::shared_ptr<CarivoViewModel> viewModel_;
    std::shared_ptr<CarivoAdaptor> adaptor_;
};
