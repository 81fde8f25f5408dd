#pragma once
#include <memory>

#include "Modules/My/MyDonatedProjectTableAdaptorDelegate.h"
#include "Modules/My/MyProjectListViewController.h"

class MyDonatedProjectTableAdaptor;

// "我支持过的项目": the projects the session user has donated to, with the amount and counts, paged.
// A row opens the project's detail. Made from the nib "MyDonatedProjectViewController", which connects
// `tableView`.
class MyDonatedProjectViewController : public MyProjectListViewController, public MyDonatedProjectTableAdaptorDelegate {
public:
    static constexpr const char* kNibName = "MyDonatedProjectViewController";

    MyDonatedProjectViewController() : MyProjectListViewController(kNibName) {}

    void viewDidLoad() override;

    std::shared_ptr<MyDonatedProjectTableAdaptor> adaptor() const { return adaptor_; }

    bool respondsToDidSelectProject() const override { return true; }
    void adaptorDidSelectProject(MyDonatedProjectTableAdaptor& adaptor,
                                 const std::shared_ptr<ProjectCellModel>& project) override;

protected:
    std::shared_ptr<BaseRequest> makePageRequest(int64_t pageStart) const override;
    void refreshTable() override;

private:
    std::shared_ptr<MyDonatedProjectTableAdaptor> adaptor_;
};
