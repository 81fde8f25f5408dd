#pragma once
#include <memory>

#include "Modules/My/MyProjectRowsAdaptor.h"

class MyDonatedProjectTableAdaptorDelegate;
class ProjectCellModel;
class ProjectViewModel;

// Data source and delegate of the supported-projects table: one "MyDonatedProjectCell" row of 140
// points per project; a tap is deselected and reported. The screen owns the table and the view model.
class MyDonatedProjectTableAdaptor : public MyProjectRowsAdaptor {
public:
    static constexpr const char* kCellIdentifier = "MyDonatedProjectCell";

    static std::shared_ptr<MyDonatedProjectTableAdaptor> create(const std::shared_ptr<UITableView>& tableView,
                                                                const std::shared_ptr<ProjectViewModel>& viewModel);
    using MyProjectRowsAdaptor::MyProjectRowsAdaptor;

    std::shared_ptr<MyDonatedProjectTableAdaptorDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MyDonatedProjectTableAdaptorDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    std::weak_ptr<MyDonatedProjectTableAdaptorDelegate> delegate_;
};
