#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class ProjectCategoryItem;
class ProjectItem;
class UIViewController;

// Every screen-to-screen transition: each operation creates the destination, sets its inputs and
// pushes it, animated, onto the navigation controller of `vc`. Without `vc` or without a navigation
// controller nothing is shown and nothing is reported. Main thread only.
//
// The operations whose destination belongs to a module are defined in that module's folder
// (Modules/<Module>/<Module>PageJumps.cpp), so that Common never includes a module.
class PageJumpManager : public NSObject {
public:
    // The text screen with that title and text.
    static void goToTextView(UIViewController* vc, const std::string& title, const std::string& text);
    // The donation screen for the project, storyboard scene "DonateViewController".
    static void goToDonate(UIViewController* vc, const std::shared_ptr<ProjectItem>& projectItem);
    // The donation statement: bundle text "DonateAgreement.txt", titled "捐助声明".
    static void goToDonateAgreement(UIViewController* vc);
    // The user terms: bundle text "Eula.txt", titled "Carivo网用户条款".
    static void goToEula(UIViewController* vc);
    // The web screen showing the address.
    static void goToWeb(UIViewController* vc, const std::string& urlString);
    // A new search screen.
    static void goToSearchVC(UIViewController* vc);
    // The project list of the category, titled with its title and sorted by "NEW_ARRIVAL".
    static void goToProjectList(UIViewController* vc, const std::shared_ptr<ProjectCategoryItem>& category);
    // The login screen with the hand-back: leaves animated per backAnimated after a successful login,
    // then runs loginSuccessCallBack.
    static void goToLogin(
        UIViewController* vc, bool backAnimated = true, std::function<void()> loginSuccessCallBack = [] {});
    // The notice list of the project ("0": every project's notices), storyboard scene "NoticeListViewController".
    static void goToNoticeList(UIViewController* vc, const std::string& projectId = "0");
    // The notice detail of that notice, storyboard scene "NoticeDetailViewController".
    static void goToNoticeDetail(UIViewController* vc, const std::string& noticeDetailId);
    // Registration step 1 (phone number) with the login hand-back.
    static void goToRegisterPhoneNum(UIViewController* vc, bool backAnimated,
                                     std::function<void()> loginSuccessCallBack);
    // Registration step 2 (SMS code) for the number, with the login hand-back.
    static void goToRegisterCaptchaNum(UIViewController* vc, const std::string& phoneNumber, bool backAnimated,
                                       std::function<void()> loginSuccessCallBack);
    // Registration step 3 (name and password) with the login hand-back.
    static void goToRegister(UIViewController* vc, bool backAnimated, std::function<void()> loginSuccessCallBack);
    // The password reset screen.
    static void goToResetPwd(UIViewController* vc);
    // The phone binding screen of accounts made by a QQ, WeChat or Weibo login.
    static void goToBindPhone(UIViewController* vc);
    // The project's detail screen, storyboard scene "DetailViewController".
    static void goToProjectDetail(UIViewController* vc, const std::string& detailId);
    // The followed projects, from the nib "MyFollowedProjectViewController".
    static void goToMyFollowedProject(UIViewController* vc);
    // The supported projects, from the nib "MyDonatedProjectViewController".
    static void goToMyDonatedProject(UIViewController* vc);
    // The settings screen.
    static void goToSetting(UIViewController* vc);
    // The password change screen.
    static void goToChangePwd(UIViewController* vc);
    // The signed-in user's profile screen (avatar, nickname, gender, birthday).
    static void goToUserInfoUpdate(UIViewController* vc);
    // The nickname editor.
    static void goToUserNameUpdate(UIViewController* vc);
    // The cooperating organizations, "合作组织" (implemented in Modules/Carivo).
    static void goToCooperateOrg(UIViewController* vc);
    // The organization's screen with its funds and description (implemented in Modules/Carivo).
    static void goToOrganization(UIViewController* vc, const std::string& organizationId);
    // The fund's screen (implemented in Modules/Carivo).
    static void goToFund(UIViewController* vc, const std::string& fundId);

private:
    static void push(UIViewController* vc, const std::shared_ptr<UIViewController>& destination);
    // Whether `vc` has a navigation controller to push onto.
    static bool canPush(UIViewController* vc);
    // The scene of the main storyboard with that identifier, when it is a T; nullptr otherwise.
    template <class T>
    static std::shared_ptr<T> mainStoryboardScene(const std::string& identifier) {
        return std::dynamic_pointer_cast<T>(instantiateMainStoryboardScene(identifier));
    }
    static std::shared_ptr<UIViewController> instantiateMainStoryboardScene(const std::string& identifier);
    // Pushes the main storyboard's scene with that identifier after `configure` set its inputs; nothing
    // without a navigation controller or such a scene.
    template <class T, class Configure>
    static void pushMainStoryboardScene(UIViewController* vc, const std::string& identifier, Configure configure) {
        if (!canPush(vc)) return;
        auto destination = mainStoryboardScene<T>(identifier);
        if (!destination) return;
        configure(*destination);
        push(vc, destination);
    }
    // The whole UTF-8 text of the bundle resource "name.txt"; empty when missing or not UTF-8.
    static std::string bundleText(const std::string& name);
};
