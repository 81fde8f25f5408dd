#include "PageJumpManager.h"

#include "Foundation/NSFileManager.h"
#include "Foundation/PercentEncoding.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectSortItem.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/RegisterCaptchaNumViewController.h"
#include "Modules/Account/RegisterPhoneNumViewController.h"
#include "Modules/Account/RegisterViewController.h"
#include "Modules/Account/ResetPwdViewController.h"
#include "Modules/Account/ThirdLoginBindPhoneViewController.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Home/SearchViewController.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"
#include "TextViewController.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIStoryboard.h"
#include "WebViewController.h"

namespace {

// The bundle texts are a few pages; anything far larger is not one of them.
constexpr uint64_t kMaximumBundleTextBytes = 4 * 1024 * 1024;

}  // namespace

void PageJumpManager::goToTextView(UIViewController* vc, const std::string& title, const std::string& text) {
    auto destination = std::make_shared<TextViewController>();
    destination->setTitle(title);
    destination->setText(text);
    push(vc, destination);
}

void PageJumpManager::goToDonateAgreement(UIViewController* vc) {
    goToTextView(vc, "捐助声明", bundleText("DonateAgreement"));
}

void PageJumpManager::goToEula(UIViewController* vc) { goToTextView(vc, "Carivo网用户条款", bundleText("Eula")); }

void PageJumpManager::goToWeb(UIViewController* vc, const std::string& urlString) {
    auto destination = std::make_shared<WebViewController>();
    destination->setUrlString(urlString);
    push(vc, destination);
}

void PageJumpManager::gotoSearchVC(UIViewController* vc) { push(vc, std::make_shared<SearchViewController>()); }

void PageJumpManager::goToProjectList(UIViewController* vc, const std::shared_ptr<ProjectCategoryItem>& category) {
    auto destination = std::make_shared<ProjectListViewController>();
    destination->setCategoryTitle(category ? category->title : "");
    destination->setCategoryName(category ? category->name : "");
    destination->setSortName(newArrivalSortName);
    push(vc, destination);
}

void PageJumpManager::goToLogin(UIViewController* vc, bool backAnimated, std::function<void()> loginSuccessCallBack) {
    auto destination = std::make_shared<LoginViewController>();
    destination->setBackAnimated(backAnimated);
    destination->setLoginSuccessCallBack(std::move(loginSuccessCallBack));
    push(vc, destination);
}

void PageJumpManager::goToNoticeList(UIViewController* vc, const std::string& projectId) {
    if (vc == nullptr || !vc->navigationController()) return;
    auto storyboard = UIStoryboard::storyboardWithName("Main");
    auto destination = std::dynamic_pointer_cast<NoticeListViewController>(
        storyboard ? storyboard->instantiateViewControllerWithIdentifier("NoticeListViewController") : nullptr);
    if (!destination) return;
    destination->setProjectId(projectId);
    push(vc, destination);
}

void PageJumpManager::goToNoticeDetail(UIViewController* vc, const std::string& noticeDetailId) {
    if (vc == nullptr || !vc->navigationController()) return;
    auto storyboard = UIStoryboard::storyboardWithName("Main");
    auto destination = std::dynamic_pointer_cast<NoticeDetailViewController>(
        storyboard ? storyboard->instantiateViewControllerWithIdentifier("NoticeDetailViewController") : nullptr);
    if (!destination) return;
    destination->setNoticeId(noticeDetailId);
    push(vc, destination);
}

void PageJumpManager::goToProjectDetail(UIViewController* vc, const std::string& detailId) {
    if (vc == nullptr || !vc->navigationController()) return;
    auto storyboard = UIStoryboard::storyboardWithName("Main");
    auto destination = std::dynamic_pointer_cast<DetailViewController>(
        storyboard ? storyboard->instantiateViewControllerWithIdentifier("DetailViewController") : nullptr);
    if (!destination) return;
    destination->setDetailId(detailId);
    push(vc, destination);
}

void PageJumpManager::goToRegisterPhoneNum(UIViewController* vc, bool backAnimated,
                                           std::function<void()> loginSuccessCallBack) {
    auto destination = std::make_shared<RegisterPhoneNumViewController>();
    destination->setBackAnimated(backAnimated);
    destination->setLoginSuccessCallBack(std::move(loginSuccessCallBack));
    push(vc, destination);
}

void PageJumpManager::goToRegisterCaptchaNum(UIViewController* vc, const std::string& phoneNumber, bool backAnimated,
                                             std::function<void()> loginSuccessCallBack) {
    auto destination = std::make_shared<RegisterCaptchaNumViewController>();
    destination->setBackAnimated(backAnimated);
    destination->setLoginSuccessCallBack(std::move(loginSuccessCallBack));
    destination->setPhoneNumber(phoneNumber);
    push(vc, destination);
}

void PageJumpManager::goToRegister(UIViewController* vc, bool backAnimated, std::function<void()> loginSuccessCallBack) {
    auto destination = std::make_shared<RegisterViewController>();
    destination->setBackAnimated(backAnimated);
    destination->setLoginSuccessCallBack(std::move(loginSuccessCallBack));
    push(vc, destination);
}

void PageJumpManager::goToResetPwd(UIViewController* vc) { push(vc, std::make_shared<ResetPwdViewController>()); }

void PageJumpManager::goToBindPhone(UIViewController* vc) { push(vc, std::make_shared<ThirdLoginBindPhoneViewController>()); }

void PageJumpManager::push(UIViewController* vc, const std::shared_ptr<UIViewController>& destination) {
    if (vc == nullptr) return;
    auto navigation = vc->navigationController();
    if (!navigation) return;
    navigation->pushViewController(destination, true);
}

std::string PageJumpManager::bundleText(const std::string& name) {
    std::string path = NSBundle::mainBundle()->pathForResource(name, "txt").value_or("");
    if (path.empty()) return "";
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path, kMaximumBundleTextBytes);
    if (!bytes || !isValidUTF8(*bytes)) return "";
    return *bytes;
}
