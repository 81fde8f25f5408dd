#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/Request/XPNetworkManager.h"
#include "Foundation/NSRunLoop.h"
#include "Render/ViewRenderer.h"
#include "Resources/Storyboard/MainStoryboard.h"
#include "Testing/TestHost.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIWindow.h"

namespace {

std::shared_ptr<UIApplicationDelegate> makeAppDelegate() { return std::make_shared<AppDelegate>(); }

// Waits until the requests of the start have been answered (or the time is up).
void settle(double wallSeconds) {
    auto& loop = NSRunLoop::main();
    loop.runUntil([] { return XPNetworkManager::requestCount() == 0; }, wallSeconds);
    loop.runUntil([] { return false; }, 0.3);
}

// Without a display: launches, lets the start-up requests finish, then writes a picture of the
// window and prints what a person would see.
int runOnce(const std::string& screensFolder) {
    auto& loop = NSRunLoop::main();
    loop.adoptCurrentThreadAsMain();
    auto window = UIApplicationLaunch(makeAppDelegate);
    settle(15);

    std::printf("类别:\n");
    for (const auto& category : ProjectCategoryManager::defaultManager()->categorys())
        std::printf("  %s  %s\n", category->name.c_str(), category->title.c_str());

    std::filesystem::create_directories(screensFolder);
    std::string path = screensFolder + "/launch.png";
    if (renderViewToPNG(*window, path)) std::printf("画面: %s\n", path.c_str());
    std::printf("文字:");
    for (const auto& text : TestHost::visibleTexts(window)) std::printf(" %s", text.c_str());
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    registerMainStoryboard();
    if (argc == 3 && std::string(argv[1]) == "--screens") return runOnce(argv[2]);
    return UIApplicationMain(argc, argv, makeAppDelegate);
}
