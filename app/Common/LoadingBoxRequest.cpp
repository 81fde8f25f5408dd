/*
 * Shows a loading box over the screen's view, optionally ending editing and setting its caption
 * first, then sends the request. Both callbacks hide the box before anything else, then hand the
 * answer on or show the failure toast. Both are bound to the screen through weakBind and are set
 * before sendRequest, so they are in place whenever the outcome comes.
 */
#include "Common/LoadingBoxRequest.h"

#include "Common/Request/BaseRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/WeakBind.h"
#include "UIKit/UIViewController.h"

void LoadingBoxRequest::send(UIViewController& screen, const std::shared_ptr<BaseRequest>& request,
                             std::function<void(const JSON&)> answered, const LoadingBoxOptions& options) {
    auto view = screen.view();
    if (options.resignsKeyboard) view->endEditing(true);
    // The caption is set globally on CustomLoadingView, so an empty one leaves whatever caption
    // was set last.
    if (!options.loadingText.empty()) CustomLoadingView::setLoadingText(options.loadingText);
    CustomLoadingView::showLoadingViewAddToView(view, true);
    request->setSuccessCallBack(
        weakBind(&screen, [answered = std::move(answered)](UIViewController& self, const JSON& answer) {
            CustomLoadingView::hideLoadingViewForView(self.view());
            if (answered) answered(answer);
        }));
    request->setFailureCallBack(
        weakBind(&screen, [failureMessage = options.failureMessage](UIViewController& self, const NSError&) {
            CustomLoadingView::hideLoadingViewForView(self.view());
            if (failureMessage) ScreenOverlays::showMessage(*failureMessage);
        }));
    request->sendRequest();
}
