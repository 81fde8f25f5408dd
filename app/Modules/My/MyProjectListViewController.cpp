/*
 * Sets up the paging shared by the user's project lists. The constructor makes the view model.
 * viewDidLoad builds the PagedList from the table, from the subclass's makePageRequest and
 * refreshTable, and from a reader that puts each ProjectListModel page into the view model.
 */
#include "Modules/My/MyProjectListViewController.h"

#include "Common/PagedList.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/ProjectListModel.h"
#include "Foundation/WeakBind.h"
#include "UIKit/UITableView.h"

MyProjectListViewController::MyProjectListViewController(std::string nibName)
    : BaseViewController(std::move(nibName)), viewModel_(std::make_shared<ProjectViewModel>()) {}

void MyProjectListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto table = tableView();
    // No separators under the last row.
    if (table) table->setTableFooterView(std::make_shared<UIView>(CGRectZero));
    PagedList::Options options;
    options.rules.endRule = ListPager::EndRule::FirstPageDecides;
    pagedList_ =
        PagedList::create(table, options, PagedList::whileAlive(this, &MyProjectListViewController::makePageRequest),
                          PagedList::readerOf<ProjectListModel>(
                              viewModel_, [](const ProjectListModel& page) { return !page.isEnd.boolValue(); }),
                          weakBind(this, [](MyProjectListViewController& self) { self.refreshTable(); }));
}

// Before viewDidLoad there is no pager, so page reports 1 and isEnd reports false.
int64_t MyProjectListViewController::page() const { return pagedList_ ? pagedList_->pager().page() : 1; }

bool MyProjectListViewController::isEnd() const { return pagedList_ && pagedList_->pager().isEnd(); }
