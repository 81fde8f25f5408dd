/*
 * The donation screen's controller. Once a project is set and the view loads, it requests the
 * payment configuration and builds a DonateViewModel from the answer. Only then does it register
 * the remaining rows, become the table's data source and delegate, and add the pay button. The
 * amount row reports each amount through countCell_totalAmountChanged, which writes the total
 * model that pay later reads. Paying needs a selected pay type and a logged-in user. An Alipay
 * order ends in a question alert; a WeChat order ends when the feedback notification arrives while
 * a payment is pending.
 */
#include "Modules/Donate/DonateViewController.h"

#include <any>

#include "Common/AppConst.h"
#include "Common/AppNotifications.h"
#include "Common/AppTheme.h"
#include "Common/PageJumpManager.h"
#include "Common/ProjectList/ProjectCell.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/Request/AlipayRequest.h"
#include "Common/Request/PaymentConfigRequest.h"
#include "Common/Request/PaymentConfigureModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Request/WeixinPayRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/UIKitHelpers.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/NSURL.h"
#include "Foundation/WeakBind.h"
#include "Modules/Donate/AlipayResponse.h"
#include "Modules/Donate/DonateCountCell.h"
#include "Modules/Donate/DonateCountCellModel.h"
#include "Modules/Donate/DonateTotalAmountCell.h"
#include "Modules/Donate/DonateTotalAmountCellModel.h"
#include "Modules/Donate/DonateViewModel.h"
#include "Modules/Donate/PayManager.h"
#include "Modules/Donate/PayTitleCell.h"
#include "Modules/Donate/PayTypeCell.h"
#include "Modules/Donate/PayTypeCellModel.h"
#include "Modules/Donate/WeixinResponse.h"
#include "SDK/PayResp.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINib.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIToolbar.h"

namespace {

constexpr double kDonateFormRowHeight = 44.0;
constexpr double kPayButtonHeight = 40;
constexpr double kPayButtonSideSpace = 30;
constexpr double kPayButtonCornerRadius = 6;

int64_t sectionNumber(DonateSections section) { return static_cast<int64_t>(section); }

// Any number from Project to TotalAmount becomes that section; others give nothing, which the row
// callbacks turn into no rows, a plain cell or zero height.
std::optional<DonateSections> sectionOf(int64_t number) {
    if (number < sectionNumber(DonateSections::Project) || number > sectionNumber(DonateSections::TotalAmount))
        return std::nullopt;
    return static_cast<DonateSections>(number);
}

// The WeChat payment response a notification carries, or nothing.
std::shared_ptr<PayResp> payResponseOf(const NSNotification& notification) {
    // The "resp" entry may hold a BaseResp that is really a PayResp, or a PayResp itself; any
    // other content gives null.
    auto found = notification.userInfo.find("resp");
    if (found == notification.userInfo.end()) return nullptr;
    if (const auto* resp = std::any_cast<std::shared_ptr<BaseResp>>(&found->second))
        return std::dynamic_pointer_cast<PayResp>(*resp);
    if (const auto* resp = std::any_cast<std::shared_ptr<PayResp>>(&found->second)) return *resp;
    return nullptr;
}

}  // namespace

// Removes the observer that awakeFromNib added.
DonateViewController::~DonateViewController() { removeNotification(weiXinPayFeedBackNotification); }

void DonateViewController::awakeFromNib() {
    BaseViewController::awakeFromNib();
    // The observer is in place before any order can be sent; handleNotif drops notifications while
    // no WeChat payment is pending.
    addNotification(weiXinPayFeedBackNotification, &DonateViewController::handleNotif);
}

void DonateViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle("我要支持");
    // Without a project no request is sent, and the table never gets a data source, so it stays
    // empty.
    if (!projectItem_) return;
    startLoading();
    sendConfigRequest();
}

// --- Payment configuration -------------------------------------------------------------------------

void DonateViewController::sendConfigRequest() {
    auto request = std::make_shared<PaymentConfigRequest>();
    request->setSuccessCallBack(weakBind(this, &DonateViewController::configDidSucceed));
    request->setFailureCallBack(weakBind(this, &DonateViewController::configDidFail));
    request->sendRequest();
}

void DonateViewController::retryRequest() {
    startLoading();
    sendConfigRequest();
}

// Loading stops before the answer is read, so it ends even when parsing or the success flag fails.
// In those cases only a message is shown and the table stays without data.
void DonateViewController::configDidSucceed(const JSON& answer) {
    stopLoading();
    requestSuccess();
    PaymentConfigureModel configuration;
    if (!configuration.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
        return;
    }
    if (!configuration.success.boolValue()) {
        ScreenOverlays::showMessage("接口出错");
        return;
    }
    showPaymentConfig(configuration);
}

void DonateViewController::configDidFail(const NSError&) {
    stopLoading();
    requestError();
}

void DonateViewController::showPaymentConfig(const PaymentConfigureModel& configuration) {
    auto table = tableView.lock();
    // Both the project and a live table are needed to build the rows.
    if (!projectItem_ || !table) return;
    // Each successful answer makes a new view model, resetting the amount and the pay type
    // selection.
    viewModel_ = std::make_shared<DonateViewModel>(projectItem_, configuration);
    // These two rows are registered before reloadData first dequeues them.
    registerProjectCellNibOnTable(*table, ProjectCell::kReuseIdentifier);
    table->registerNib(UINib::nibWithName(DonateCountCell::kNibName, NSBundle::mainBundle()),
                       DonateCountCell::kReuseIdentifier);
    // The inset equals the pay bar's height, so the last rows can scroll out from under the bar
    // that overlaps the table.
    setBottomContentInset(*table, kPayBarHeight);
    auto screen = sharedAs<DonateViewController>();
    table->setDataSource(screen);
    table->setDelegate(screen);
    table->reloadData();
    // The pay button exists only after a configuration loads; until then the toolbar has no items.
    setupPayButton();
}

void DonateViewController::setupPayButton() {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setBackgroundImage(UIImage::imageWithColor(AppTheme::themeColor()), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(defaultFont(14));
    button->layer().cornerRadius = kPayButtonCornerRadius;
    button->setClipsToBounds(true);
    // On a 375-point screen the button is 345 by 40 and becomes the toolbar's single custom item.
    button->setBounds(
        CGRectMake(0, 0, UIScreen::mainScreen()->bounds().size.width - kPayButtonSideSpace, kPayButtonHeight));
    button->setTitle("去支付", UIControlStateNormal);
    if (auto bar = toolBar.lock()) bar->setItems({UIBarButtonItem::itemWithCustomView(button)});
    button->addTarget(weakBind(this, [](DonateViewController& self, UIControl&) { self.payButtonClick(); }),
                      UIControlEventTouchUpInside);
}

void DonateViewController::goToDonateAgreement() { PageJumpManager::goToDonateAgreement(this); }

// --- Rows ------------------------------------------------------------------------------------------

int64_t DonateViewController::numberOfRowsInSection(UITableView&, int64_t section) {
    // The pay type section has a title row plus one row per type, so 2 types give 3 rows; every
    // other section has one row, and no section has rows before the view model exists.
    auto kind = sectionOf(section);
    if (!kind || !viewModel_) return 0;
    if (*kind == DonateSections::PayType) return static_cast<int64_t>(viewModel_->payTypes.size()) + 1;
    return 1;
}

template <class Cell>
std::shared_ptr<Cell> DonateViewController::dequeue(UITableView& table, const std::string& identifier,
                                                    const NSIndexPath& indexPath) {
    // A cell of another class comes back null, and the caller then falls through to a plain cell.
    return std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(identifier, indexPath));
}

std::shared_ptr<UITableViewCell> DonateViewController::cellForRowAtIndexPath(UITableView& table,
                                                                             const NSIndexPath& indexPath) {
    auto kind = sectionOf(indexPath.section);
    if (!kind || !viewModel_) return std::make_shared<UITableViewCell>();
    switch (*kind) {
        case DonateSections::Project:
            if (auto cell = ProjectCell::dequeueConfigured(table, indexPath, viewModel_->projectCellModel)) {
                cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
                return cell;
            }
            break;
        case DonateSections::Count:
            if (auto cell = dequeue<DonateCountCell>(table, DonateCountCell::kReuseIdentifier, indexPath)) {
                // The delegate is set before configuring because configuring reports the amount,
                // and that report updates the total row.
                cell->delegate = sharedAs<DonateViewController>();
                cell->configureCell(viewModel_->countModel);
                cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
                return cell;
            }
            break;
        case DonateSections::PayType:
            // Row 0 is the title, and row n is payTypes[n - 1]; with 2 types a row 3 fails the
            // bound and gets a plain cell.
            if (indexPath.row == 0) {
                if (auto cell = dequeue<PayTitleCell>(table, PayTitleCell::kReuseIdentifier, indexPath)) {
                    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
                    return cell;
                }
            } else if (indexPath.row - 1 < static_cast<int64_t>(viewModel_->payTypes.size())) {
                const auto& payType = *viewModel_->payTypes[static_cast<size_t>(indexPath.row - 1)];
                if (auto cell = PayTypeCell::dequeueConfigured(table, indexPath, payType)) return cell;
            }
            break;
        case DonateSections::TotalAmount:
            if (auto cell = DonateTotalAmountCell::dequeueConfigured(table, indexPath, *viewModel_->amountModel))
                return cell;
            break;
    }
    return std::make_shared<UITableViewCell>();
}

std::optional<double> DonateViewController::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    auto kind = sectionOf(indexPath.section);
    if (!kind) return 0.0;
    // Only the project row takes projectCellHeight; unknown sections get zero.
    return *kind == DonateSections::Project ? projectCellHeight : kDonateFormRowHeight;
}

std::optional<double> DonateViewController::heightForHeaderInSection(UITableView&, int64_t section) {
    // Header heights depend only on the index: 30 for the first section and 10 for the rest.
    return section == 0 ? 30.0 : 10.0;
}

void DonateViewController::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Only pay type rows from index 1 on can change the selection.
    if (!viewModel_ || sectionOf(indexPath.section) != DonateSections::PayType || indexPath.row < 1) return;
    const auto index = static_cast<size_t>(indexPath.row - 1);
    if (index >= viewModel_->payTypes.size()) return;
    auto tapped = viewModel_->payTypes[index];
    // Tapping the type already selected does nothing. Otherwise the old type is cleared and the
    // tapped one set, leaving one selected, and the section reloads to redraw the check boxes.
    if (tapped->selected) return;
    if (viewModel_->currentPayType) viewModel_->currentPayType->selected = false;
    tapped->selected = true;
    viewModel_->currentPayType = tapped;
    table.reloadSections({sectionNumber(DonateSections::PayType)}, UITableViewRowAnimation::Automatic);
}

void DonateViewController::countCell_totalAmountChanged(DonateCountCell&, int64_t amount) {
    if (!viewModel_) return;
    // Both fields change together, so 15 becomes the text "15元" and the amount 15.
    viewModel_->amountModel->price = DonateTotalAmountCellModel::priceText(amount);
    viewModel_->amountModel->amount = amount;
    // Only the total section reloads; reloading the amount row would configure it again, and that
    // reports the amount once more.
    if (auto table = tableView.lock())
        table->reloadSections({sectionNumber(DonateSections::TotalAmount)}, UITableViewRowAnimation::Automatic);
}

// --- Paying ----------------------------------------------------------------------------------------

void DonateViewController::payButtonClick() {
    // Paying needs a view model and a selected pay type that has a model.
    if (!viewModel_ || !viewModel_->currentPayType || !viewModel_->currentPayType->model) return;
    const PaymentType type = viewModel_->currentPayType->model->type();
    if (UserManager::defaultManager()->isLogin()) {
        pay(type);
        return;
    }
    // The type is captured now, so the payment made after login uses the type chosen at the tap.
    PageJumpManager::goToLogin(this, false, weakBind(this, [type](DonateViewController& self) { self.pay(type); }));
}

void DonateViewController::pay(PaymentType type) {
    if (type == PaymentType::Unknown || !viewModel_ || !projectItem_) return;
    // The loading view appears before the amount check, so a rejected amount has to hide it again.
    CustomLoadingView::showLoadingViewAddToView(view(), true);
    const int64_t amount = viewModel_->amountModel->amount;
    // An amount below 1, such as 0 from unreadable text, stops the order with a message.
    if (amount < 1) {
        hideLoadingBox();
        ScreenOverlays::showMessage("支持金额不能为0");
        return;
    }
    // Any type other than Unknown and Alipay goes to WeChat.
    if (type == PaymentType::Alipay)
        sendAlipayOrder(amount);
    else
        sendWeixinOrder(amount);
}

void DonateViewController::sendAlipayOrder(int64_t amount) {
    auto request = std::make_shared<AlipayRequest>(projectItem_->id, projectItem_->title, amount);
    request->setSuccessCallBack(weakBind(this, &DonateViewController::alipayDidSucceed));
    request->setFailureCallBack(weakBind(this, &DonateViewController::alipayDidFail));
    request->sendRequest();
}

void DonateViewController::sendWeixinOrder(int64_t amount) {
    auto request = std::make_shared<WeixinPayRequest>(projectItem_->id, projectItem_->title, amount);
    request->setSuccessCallBack(weakBind(this, &DonateViewController::weixinDidSucceed));
    request->setFailureCallBack(weakBind(this, &DonateViewController::weixinDidFail));
    request->sendRequest();
}

// The loading box is hidden first, so every order answer clears it. A parse failure or a false
// success flag shows a message and returns false.
bool DonateViewController::readOrderAnswer(BaseModel& response, const JSON& answer) {
    hideLoadingBox();
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
        return false;
    }
    if (!response.success.boolValue()) {
        ScreenOverlays::showMessage(AppConst::serverDataFailureString());
        return false;
    }
    return true;
}

void DonateViewController::alipayDidSucceed(const JSON& answer) {
    AlipayResponse response;
    if (!readOrderAnswer(response, answer)) return;
    auto url = NSURL::URLWithString(response.url);
    // The URL must pass PayManager's check and canOpenURL before the alert appears.
    if (!PayManager::isOpenableAlipayPageURL(url)) {
        ScreenOverlays::showMessage("捐款url不正确");
        return;
    }
    if (!UIApplication::sharedApplication()->canOpenURL(url)) {
        ScreenOverlays::showMessage("您的设备不支持打开浏览器");
        return;
    }
    // The alert appears before the page opens. Button 0 returns to the project; the other button
    // only closes the alert.
    auto question =
        UIAlertView::create("支付", "您是否完成了支付？", sharedAs<DonateViewController>(), "已支付", {"未支付"});
    question->show();
    // Kept weakly so alipayPageDidOpen can dismiss the alert if the page does not open.
    paymentQuestion_ = question;
    PayManager::defaultManager()->openAlipayPage(url, weakBind(this, &DonateViewController::alipayPageDidOpen));
}

// No browser took the page: there is no payment to ask about, and the person is told why.
void DonateViewController::alipayPageDidOpen(bool opened) {
    if (opened) return;
    // Index 1 is used, not index 0, which alertView_clickedButtonAtIndex treats as paid.
    if (auto question = paymentQuestion_.lock()) question->dismissWithClickedButtonIndex(1);
    ScreenOverlays::showMessage("您的设备不支持打开浏览器");
}

// An Alipay failure only hides the loading box and shows no message.
void DonateViewController::alipayDidFail(const NSError&) { hideLoadingBox(); }

void DonateViewController::alertView_clickedButtonAtIndex(UIAlertView&, int64_t buttonIndex) {
    if (buttonIndex == 0) popToProject();
}

void DonateViewController::weixinDidSucceed(const JSON& answer) {
    WeixinResponse response;
    if (!readOrderAnswer(response, answer)) return;
    // Only a request WeChat took can come back with a result.
    weixinPaymentPending_ = PayManager::defaultManager()->weixinPay(response.weixinPay) || weixinPaymentPending_;
}

void DonateViewController::weixinDidFail(const NSError&) {
    hideLoadingBox();
    ScreenOverlays::showMessage(AppConst::networkFailureString());
}

void DonateViewController::handleNotif(const NSNotification& notification) {
    // A notification when no WeChat order was taken changes nothing.
    if (notification.name != weiXinPayFeedBackNotification || !weixinPaymentPending_) return;
    auto resp = payResponseOf(notification);
    // Without a response, pending stays set, so a later notification is still handled.
    if (!resp) {
        ScreenOverlays::showDebugMessage("支付异常");
        return;
    }
    // Cleared before the result is read, so each payment is handled once.
    weixinPaymentPending_ = false;
    // On success the screen goes back to the project; on failure it stays so the user can pay
    // again.
    if (resp->errCode == WXSuccess) {
        ScreenOverlays::showMessage("支付成功");
        popToProject();
    } else {
        ScreenOverlays::showMessage("支付失败，请重试");
    }
}

void DonateViewController::hideLoadingBox() { CustomLoadingView::hideLoadingViewForView(view()); }

void DonateViewController::popToProject() {
    // Nothing happens when the screen is not inside a navigation controller.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
