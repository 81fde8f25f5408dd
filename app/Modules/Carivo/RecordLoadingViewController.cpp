/*
 * Drives the load of one record. loadRecord shows the loading overlay, builds the subclass's
 * request and sends it. An answer goes through showRecord and then reloadContent, while a failure
 * or a missing identifier leads to the error state, from which retryRequest starts again.
 */
#include "Modules/Carivo/RecordLoadingViewController.h"

#include "Common/AppConst.h"
#include "Common/Request/BaseRequest.h"
#include "Common/ScreenOverlays.h"
#include "Foundation/WeakBind.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITableView.h"

void RecordLoadingViewController::retryRequest() { loadRecord(); }

void RecordLoadingViewController::loadRecord() {
    startLoading();
    const std::string id = recordId();
    // An empty identifier fails at once, without sending a request.
    if (id.empty()) {
        recordDidFail();
        return;
    }
    auto request = recordRequest(id);
    request->setSuccessCallBack(weakBind(this, &RecordLoadingViewController::recordDidArrive));
    request->setFailureCallBack(
        weakBind(this, [](RecordLoadingViewController& self, const NSError&) { self.recordDidFail(); }));
    request->sendRequest();
}

void RecordLoadingViewController::recordDidArrive(const JSON& answer) {
    stopLoading();
    requestSuccess();
    // reloadContent runs after every answer, whether or not it could be shown, so the table
    // reflects the current view model.
    if (!showRecord(answer)) ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    reloadContent();
}

void RecordLoadingViewController::recordDidFail() {
    stopLoading();
    requestError();
}

std::shared_ptr<UITableView> RecordLoadingViewController::addContentTable() {
    auto table = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    view()->addSubview(table);
    table->setBackgroundColor(UIColor::clearColor());
    table->setTableFooterView(UIView::create());
    Layout::pinEdgesToSuperview(table);
    return table;
}
