/*
 * Registers the Main storyboard's scenes and builds its initial scene, the root tab controller.
 * The home and project screens are constructed directly, while Carivo and My are made from their
 * registered scenes. Each of the four is wrapped in its own navigation controller, in that tab
 * order, and the unwrapped screens are handed to the tab controller too.
 */
#include "MainStoryboard.h"

#include "Common/BaseNavigationController.h"
#include "Common/BaseViewController.h"
#include "Modules/Carivo/CarivoScene.h"
#include "Modules/Carivo/CarivoViewController.h"
#include "Modules/Detail/DetailStoryboardScene.h"
#include "Modules/Donate/DonateScene.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/ProjectViewController.h"
#include "Modules/My/MyScene.h"
#include "Modules/My/MyViewController.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailScene.h"
#include "Modules/Notice/NoticeList/NoticeListScene.h"
#include "RootViewController.h"
#include "UIKit/UIStoryboard.h"

namespace {

const char* const kMain = "Main";

// Each tab gets its own navigation stack, so pushes in one tab leave the others untouched.
std::shared_ptr<UIViewController> inNavigation(const std::shared_ptr<UIViewController>& root) {
    return UINavigationController::createWithRootViewController<BaseNavigationController>(root);
}

// A scene of this storyboard, as its own scenes are made (outlets, view builder, awakeFromNib).
std::shared_ptr<UIViewController> instantiateScene(const char* identifier) {
    auto storyboard = UIStoryboard::storyboardWithName(kMain);
    // An unknown storyboard name yields nullptr rather than a scene.
    return storyboard ? storyboard->instantiateViewControllerWithIdentifier(identifier) : nullptr;
}

std::shared_ptr<UIViewController> makeRootViewController() {
    // A scene that is missing or is not of the expected class leaves nullptr in that slot through
    // dynamic_pointer_cast.
    RootTabScreens screens{
        std::make_shared<CategoryHomeViewController>(),
        std::make_shared<ProjectViewController>(),
        std::dynamic_pointer_cast<CarivoViewController>(instantiateScene(CarivoViewController::kSceneIdentifier)),
        std::dynamic_pointer_cast<MyViewController>(instantiateScene(MyViewController::kSceneIdentifier)),
    };
    auto tabs = std::make_shared<RootViewController>();
    tabs->setViewControllers({inNavigation(screens.home), inNavigation(screens.projects), inNavigation(screens.carivo),
                              inNavigation(screens.my)});
    // The tab controller also keeps the screens themselves, not only their navigation wrappers.
    tabs->setTabRootScreens(screens);
    return tabs;
}

}  // namespace

// Everything must be registered before the first instantiation; the root factory runs only when
// the root scene is made, so it can use the Carivo and My scenes registered after it.
void registerMainStoryboard() {
    UIStoryboard::registerScene(kMain, "RootViewController", makeRootViewController);
    UIStoryboard::setInitialScene(kMain, "RootViewController");
    UIStoryboard::registerScene(kMain, "NoticeListViewController", NoticeListScene::makeController,
                                NoticeListScene::makeView);
    UIStoryboard::registerScene(kMain, "NoticeDetailViewController", NoticeDetailScene::makeController,
                                NoticeDetailScene::makeView);
    UIStoryboard::registerScene(kMain, "DetailViewController", makeDetailViewController, buildDetailView);
    // The donate scene registers itself under its own identifier.
    DonateScene::registerScene();
    UIStoryboard::registerScene(kMain, CarivoViewController::kSceneIdentifier, CarivoScene::makeController,
                                CarivoScene::makeView);
    UIStoryboard::registerScene(kMain, MyViewController::kSceneIdentifier, MyScene::makeController, MyScene::makeView);
}
