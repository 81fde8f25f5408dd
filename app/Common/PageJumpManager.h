#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class ProjectCategoryItem;
class UIViewController;

// Every screen-to-screen transition: each operation creates the destination, sets its inputs and
// pushes it, animated, onto the navigation controller of `vc`. Without `vc` or without a navigation
// controller nothing is shown and nothing is reported. Main thread only.
class PageJumpManager : public NSObject {
public:
    // The text screen with that title and text.
    static void goToTextView(UIViewController* vc, const std::string& title, const std::string& text);
    // The donation statement: bundle text "DonateAgreement.txt", titled "捐助声明".
    static void goToDonateAgreement(UIViewController* vc);
    // The user terms: bundle text "Eula.txt", titled "Carivo网用户条款".
    static void goToEula(UIViewController* vc);
    // The web screen showing the address.
    static void goToWeb(UIViewController* vc, const std::string& urlString);
    // A new search screen.
    static void gotoSearchVC(UIViewController* vc);
    // The project list of the category, titled with its title and sorted by "NEW_ARRIVAL".
    static void goToProjectList(UIViewController* vc, const std::shared_ptr<ProjectCategoryItem>& category);

private:
    static void push(UIViewController* vc, const std::shared_ptr<UIViewController>& destination);
    // The whole UTF-8 text of the bundle resource "name.txt"; empty when missing or not UTF-8.
    static std::string bundleText(const std::string& name);
};
