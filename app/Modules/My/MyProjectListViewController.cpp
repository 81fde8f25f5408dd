#include "Modules/My/MyProjectListViewController.h"

#include "Common/AppConst.h"
#include "Common/PagedTableSlots.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Request/ProjectListModel.h"
#include "Common/ScreenOverlays.h"
#include "Foundation/WeakBind.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UITableView.h"

MyProjectListViewController::MyProjectListViewController(std::string nibName)
    : BaseViewController(std::move(nibName)), viewModel_(std::make_shared<ProjectViewModel>()),
      pager_(ListPager::kDefaultPageSize, ListPager::EndRule::FirstPageDecides) {}

void MyProjectListViewController::hideEmptyRowSeparators() {
    if (auto table = tableView()) table->setTableFooterView(std::make_shared<UIView>(CGRectZero));
}

void MyProjectListViewController::installRefreshHeader() {
    auto table = tableView();
    if (!table) return;
    setRefreshHeader(*table, RefreshHeader::headerWithRefreshingBlock(
                                 weakBind(this, [](MyProjectListViewController& self) { self.refresh(); })));
}

void MyProjectListViewController::beginRefreshing() {
    auto table = tableView();
    if (!table) return;
    if (auto header = refreshHeader(*table)) header->beginRefreshing();
}

void MyProjectListViewController::removeRefreshControls() {
    auto table = tableView();
    if (!table) return;
    setRefreshHeader(*table, nullptr);
    setRefreshFooter(*table, nullptr);
}

void MyProjectListViewController::applyFooterRule() {
    applyFooter(pager_.isEnd() ? ListPager::Footer::Remove : ListPager::Footer::Install);
}

void MyProjectListViewController::applyFooter(ListPager::Footer footer) {
    if (auto table = tableView())
        PagedTableSlots::applyFooter(*table, footer,
                                     weakBind(this, [](MyProjectListViewController& self) { self.loadMore(); }));
}

void MyProjectListViewController::refresh() { send(pager_.beginRefresh()); }

void MyProjectListViewController::loadMore() {
    if (auto ticket = pager_.beginLoadMore()) send(*ticket);
}

void MyProjectListViewController::send(const ListPager::Ticket& ticket) {
    auto request = makePageRequest(ticket.page);
    request->setSuccessCallBack(weakBind(this, [ticket](MyProjectListViewController& self, const JSON& answer) {
        self.pageArrived(ticket, answer);
    }));
    request->setFailureCallBack(weakBind(
        this, [ticket](MyProjectListViewController& self, const NSError&) { self.pageFailed(ticket); }));
    request->sendRequest();
}

void MyProjectListViewController::endRefreshing(const ListPager::Ticket& ticket) {
    auto table = tableView();
    if (!table) return;
    if (ticket.isLoadMore) {
        if (auto footer = refreshFooter(*table)) footer->endRefreshing();
    } else if (auto header = refreshHeader(*table)) {
        header->endRefreshing();
    }
}

void MyProjectListViewController::pageArrived(const ListPager::Ticket& ticket, const JSON& answer) {
    ProjectListModel page;
    const bool readable = page.parseWithJsonObject(answer) && page.success.boolValue();
    const auto decision = pager_.answerArrived(ticket, readable, !page.isEnd.boolValue());
    if (decision.action == ListPager::Action::Drop) return;
    endRefreshing(ticket);
    apply(decision, page);
}

void MyProjectListViewController::pageFailed(const ListPager::Ticket& ticket) {
    // A transport failure only ends the pull; a further page goes back (the pager's rule).
    if (pager_.requestFailed(ticket).action != ListPager::Action::Drop) endRefreshing(ticket);
}

void MyProjectListViewController::apply(const ListPager::Decision& decision, const ProjectListModel& page) {
    switch (decision.action) {
        case ListPager::Action::Replace: viewModel_->refreshModel(page); break;
        case ListPager::Action::Append: viewModel_->appendModel(page); break;
        case ListPager::Action::Failed: ScreenOverlays::showMessage(AppConst::serverDataParseErrorString()); break;
        case ListPager::Action::Drop: return;
    }
    applyFooter(decision.footer);
    refreshTable();
}
