#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "Common/BaseViewController.h"
#include "Common/Request/PaymentTypeModel.h"
#include "Foundation/NSError.h"
#include "Foundation/NSJSONSerialization.h"
#include "Modules/Donate/DonateCountCellDelegate.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UITableView.h"

class BaseModel;
class DonateViewModel;
class PaymentConfigureModel;
class ProjectItem;
class UIButton;
class UIToolbar;

// The table's sections, in order. A section number outside them has no rows.
enum class DonateSections : int64_t { Project = 0, Count = 1, PayType = 2, TotalAmount = 3 };

// "我要支持": gives money to one project. Shows the project, the amount in whole yuan, the payment
// types the platform offers now and the total, above a pay bar with "去支付". A guest is sent to the
// login first and the payment goes on by itself after a successful login. WeChat Pay hands the order the
// platform prepared to the WeChat client and waits for its answer ("WeiXinPayFeedBackNotification");
// Alipay opens the platform's payment page in the browser and asks whether the payment was made; when
// no browser takes the page, the question goes and the person is told the device cannot open it.
//
// Made from the storyboard scene "DonateViewController" (which connects tableView and toolBar); set
// projectItem before it is shown. Every request and login closure holds the screen weakly: answers
// arriving after it closed change nothing.
class DonateViewController : public BaseViewController,
                             public UITableViewDataSource,
                             public UITableViewDelegate,
                             public DonateCountCellDelegate,
                             public UIAlertViewDelegate {
public:
    static constexpr double kPayBarHeight = 50;

    ~DonateViewController() override;

    std::shared_ptr<ProjectItem> projectItem() const { return projectItem_; }
    void setProjectItem(std::shared_ptr<ProjectItem> projectItem) { projectItem_ = std::move(projectItem); }
    std::shared_ptr<DonateViewModel> viewModel() const { return viewModel_; }
    // Whether a WeChat payment this screen started still waits for WeChat's answer.
    bool isWeixinPaymentPending() const { return weixinPaymentPending_; }

    // Observes "WeiXinPayFeedBackNotification" for the screen's whole life (the storyboard path).
    void awakeFromNib() override;
    void viewDidLoad() override;
    void retryRequest() override;
    // The pay bar's button (made when the configuration arrives) and its action.
    void setupPayButton();
    void payButtonClick();
    // Opens the donation statement.
    void goToDonateAgreement();

    // UITableViewDataSource / UITableViewDelegate
    int64_t numberOfSectionsInTableView(UITableView&) override { return 4; }
    int64_t numberOfRowsInSection(UITableView&, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView&, int64_t section) override;
    std::optional<double> heightForFooterInSection(UITableView&, int64_t) override { return 0.1; }
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // DonateCountCellDelegate: the amount becomes the total.
    bool respondsToTotalAmountChanged() const override { return true; }
    void countCell_totalAmountChanged(DonateCountCell& cell, int64_t amount) override;

    // UIAlertViewDelegate: "已支付" (0) returns to the project, "未支付" keeps the screen.
    void alertView_clickedButtonAtIndex(UIAlertView& alertView, int64_t buttonIndex) override;

    // A WeChat payment result; acted on only while this screen's own WeChat payment is pending.
    void handleNotif(const NSNotification& notification);

    // Outlets, connected by the storyboard scene (owned by the view tree).
    std::weak_ptr<UITableView> tableView;
    std::weak_ptr<UIToolbar> toolBar;

private:
    void sendConfigRequest();
    void configDidSucceed(const JSON& answer);
    void configDidFail(const NSError& error);
    void showPaymentConfig(const PaymentConfigureModel& configuration);

    void pay(PaymentType type);
    void sendAlipayOrder(int64_t amount);
    void sendWeixinOrder(int64_t amount);
    // Removes the loading box and reads an order's answer into the response; false, after its message,
    // when the answer does not parse or the platform refused the order.
    bool readOrderAnswer(BaseModel& response, const JSON& answer);
    void alipayDidSucceed(const JSON& answer);
    void alipayDidFail(const NSError& error);
    void alipayPageDidOpen(bool opened);
    void weixinDidSucceed(const JSON& answer);
    void weixinDidFail(const NSError& error);
    void hideLoadingBox();
    void popToProject();

    template <class Cell>
    std::shared_ptr<Cell> dequeue(UITableView& tableView, const std::string& identifier, const NSIndexPath& indexPath);

    std::shared_ptr<ProjectItem> projectItem_;
    std::shared_ptr<DonateViewModel> viewModel_;
    bool weixinPaymentPending_ = false;
    // The question whether the Alipay payment was made, while it shows.
    std::weak_ptr<UIAlertView> paymentQuestion_;
};
