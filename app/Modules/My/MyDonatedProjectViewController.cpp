/*
 * Lists the projects the session user donated to. viewDidLoad builds the adaptor on the base
 * screen's table and view model, registers this screen as its delegate and starts the paged list.
 * makePageRequest builds each page's request from the session token and device id, and
 * refreshTable forwards to the adaptor.
 */
#include "Modules/My/MyDonatedProjectViewController.h"

#include "Common/CommonParamManager.h"
#include "Common/PageJumpManager.h"
#include "Common/PagedList.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/Request/MyDonatedProjectRequest.h"
#include "Common/Request/ProjectItem.h"
#include "Common/UserManager.h"
#include "Modules/My/MyDonatedProjectTableAdaptor.h"

void MyDonatedProjectViewController::viewDidLoad() {
    MyProjectListViewController::viewDidLoad();
    setTitle("我支持过的项目");
    // The adaptor is made before the paged list starts. refreshTable does nothing while adaptor_
    // is still null.
    adaptor_ = MyDonatedProjectTableAdaptor::create(tableView(), viewModel());
    adaptor_->setDelegate(sharedAs<MyDonatedProjectViewController>());
    pagedList()->start();
}

// pageStart and pageSize go into the request unchanged.
std::shared_ptr<BaseRequest> MyDonatedProjectViewController::makePageRequest(int64_t pageStart) const {
    return std::make_shared<MyDonatedProjectRequest>(UserManager::defaultManager()->accessToken(),
                                                     CommonParamManager::defaultManager()->deviceId(), pageStart,
                                                     pageSize());
}

void MyDonatedProjectViewController::refreshTable() {
    if (adaptor_) adaptor_->refreshTable();
}

void MyDonatedProjectViewController::adaptorDidSelectProject(MyDonatedProjectTableAdaptor&,
                                                             const std::shared_ptr<ProjectCellModel>& project) {
    // A row whose project has no model opens nothing; otherwise the model's id picks the detail
    // page.
    if (project && project->model) PageJumpManager::goToProjectDetail(this, project->model->id);
}
