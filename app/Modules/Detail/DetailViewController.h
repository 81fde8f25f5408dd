#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Foundation/NSJSONSerialization.h"
#include "Modules/Detail/DetailTableAdaptorDelegate.h"

class DetailTableAdaptor;
class DetailToolBar;
class DetailViewModel;
class UITableView;

// One charity project: pictures, title and state, organization, latest notice, counts and description,
// with a toolbar to follow, share and support it. Made from the storyboard scene "DetailViewController"
// (which connects tableView and toolBar); set detailId before it is shown.
//
// Every request, toolbar and login closure holds the screen weakly: answers arriving after it closed
// change nothing.
class DetailViewController : public BaseViewController, public DetailTableAdaptorDelegate {
public:
    DetailViewController();
    ~DetailViewController() override;

    const std::string& detailId() const { return detailId_; }
    void setDetailId(const std::string& detailId) { detailId_ = detailId; }

    void viewDidLoad() override;
    void retryRequest() override;

    bool respondsToDidClickNotice() const override { return true; }
    void adaptorDidClickNotice(DetailTableAdaptor& adaptor, const std::string& projectId) override;
    bool respondsToDidClickOrganization() const override { return true; }
    void adaptorDidClickOrganization(DetailTableAdaptor& adaptor, const std::string& organizationId) override;

    // Outlets, connected by the storyboard scene (owned by the view tree).
    std::weak_ptr<UITableView> tableView;
    std::weak_ptr<DetailToolBar> toolBar;

    std::shared_ptr<DetailViewModel> viewModel() const { return viewModel_; }
    std::shared_ptr<DetailTableAdaptor> adaptor() const { return adaptor_; }

private:
    void askFollowState();
    void installToolBarActions();
    void installRefreshHeader();
    void sendDetailRequest();
    void detailDidSucceed(const JSON& answer);
    void detailDidFail();
    void endHeaderRefreshing();

    void followProject();
    void sendFollowRequest();
    void followDidSucceed(const JSON& answer);
    void supportProject();
    void openDonation();
    void shareProject();
    // Runs the action now for a logged-in user; otherwise after a successful login.
    void runLoggedIn(const std::function<void(DetailViewController&)>& action);

    std::string detailId_;
    std::shared_ptr<DetailViewModel> viewModel_;
    std::shared_ptr<DetailTableAdaptor> adaptor_;
};
