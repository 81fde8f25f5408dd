#pragma once
#include <memory>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/SectionedTableSource.h"

// The "我的" tab: the login row (nobody logged in) or the user's own row, then "我的关注", "我支持过的项目",
// and "设置" with "推荐给朋友". The rows are rebuilt whenever the screen appears and when the login
// state, the avatar or the nickname changes. Made by the "Main" storyboard scene "MyViewController",
// whose view builder connects `tableView` and registers the three prototype cells.
class MyViewController : public BaseViewController, public SectionedTableSource {
public:
    static constexpr const char* kSceneIdentifier = "MyViewController";

    MyViewController();
    ~MyViewController() override;

    // Observes the three notifications (the scene's creation path).
    void awakeFromNib() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Rebuilds `sections` from the session; the table is not reloaded.
    void refreshSections();
    void handleNotification(const NSNotification& notification);

    // Row actions.
    void goToMyCollectionProjects();
    void goToMyDonatedProjects();
    void goToSetting();
    void shareApp();

    const std::vector<Section>& sections() const { return sections_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<UITableView>& tableView) { tableView_ = tableView; }

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    const std::vector<Section>& tableSections() const override { return sections_; }
    void rowWasSelected(const std::shared_ptr<NSObject>& row) override;
    std::shared_ptr<NSObject> makeFirstRow();
    // Opens the list at once for a logged-in user, else the login screen first (without the back
    // animation) and the list after a successful login.
    void openAfterLogin(void (*open)(UIViewController*));

    std::weak_ptr<UITableView> tableView_;
    std::vector<Section> sections_;
};
