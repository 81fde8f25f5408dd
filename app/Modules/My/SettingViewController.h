#pragma once
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UITableView.h"

// "设置": "更改密码" (or the login, or the phone binding first), "清理缓存" and, for a user logged in
// when the screen loaded, "退出登录" behind a confirmation sheet. The rows are fixed once loaded.
class SettingViewController : public BaseViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public UIActionSheetDelegate {
public:
    void viewDidLoad() override;

    // Fills `sections` from the session (called once, by viewDidLoad).
    void refreshSections();

    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    const std::vector<std::vector<std::string>>& sections() const { return sections_; }

    int64_t numberOfSectionsInTableView(UITableView& tableView) override;
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // The answer to "确定退出登录？".
    void actionSheet_clickedButtonAtIndex(UIActionSheet& actionSheet, int64_t buttonIndex) override;

private:
    const std::string* titleAt(const NSIndexPath& indexPath) const;
    void changePassword();
    void clearCaches();
    void askToLogOut();

    std::shared_ptr<UITableView> tableView_;
    std::vector<std::vector<std::string>> sections_;
};
