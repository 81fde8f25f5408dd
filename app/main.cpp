#include <memory>
#include <string>

#include "AppDelegate.h"
#include "Resources/Storyboard/MainStoryboard.h"
#include "ScreenTour.h"
#include "UIKit/UIApplicationMain.h"

namespace {

std::shared_ptr<UIApplicationDelegate> makeAppDelegate() { return std::make_shared<AppDelegate>(); }

}  // namespace

int main(int argc, char** argv) {
    registerMainStoryboard();
    if (argc == 3 && std::string(argv[1]) == "--screens") return runScreenTour(argv[2]);
    return UIApplicationMain(argc, argv, makeAppDelegate);
}
