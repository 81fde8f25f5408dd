#pragma once
#include <cstdint>
#include <memory>

#include "Common/BaseViewController.h"
#include "Foundation/NSJSONSerialization.h"

class CooperateOrgAdaptor;
class CooperateOrgViewModel;
class UITableView;

// "合作组织": the organizations the platform works with, as a grid of tiles three to a row, loaded once
// when the view loads. A tile opens its organization's screen. A failed load leaves an empty grid and a
// toast; there is no retry.
class CooperateOrgViewController : public BaseViewController {
public:
    static constexpr long kBackgroundColor = 0xEFEFF4;

    CooperateOrgViewController();
    ~CooperateOrgViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<CooperateOrgViewModel> viewModel() const { return viewModel_; }

private:
    void sendRequest();
    void requestDidSucceed(const JSON& answer);
    // Opens the organization at the list index; an index without an organization does nothing.
    void openOrganization(int64_t index);

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<CooperateOrgViewModel> viewModel_;
    std::shared_ptr<CooperateOrgAdaptor> adaptor_;
};
