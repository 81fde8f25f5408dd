#include "UIKit/UIApplicationMain.h"

#include <thread>

#include "Foundation/NSRunLoop.h"
#include "Foundation/NSUserDefaults.h"
#include "Foundation/URLSessionEngine.h"
#include "UIKit/FontWarmUp.h"
#include "UIKit/NSBundle.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

std::shared_ptr<UIWindow> UIApplicationLaunch(const UIApplicationDelegateFactory& makeDelegate,
                                              const UIApplicationLaunchOptions& options) {
    NSBundle::mainBundle();  // resources (images) are found from here on
    auto application = UIApplication::sharedApplication();
    auto delegate = makeDelegate ? makeDelegate() : nullptr;
    application->setDelegate(delegate);

    auto window = UIWindow::create(UIScreen::mainScreen()->bounds());
    std::shared_ptr<UIViewController> root;
    if (auto storyboard = UIStoryboard::storyboardWithName("Main"))
        root = storyboard->instantiateInitialViewController();
    if (delegate) {
        delegate->setWindow(window);
        delegate->application_didFinishLaunchingWithOptions(*application, options);
    }
    // The root's views load when the window is shown, after launching: they see the app's appearance.
    if (root) window->setRootViewController(root);
    window->makeKeyAndVisible();
    return window;
}

void UIApplicationTerminate() {
    // The page processes first (killed and reaped): nothing of the end waits on what a page is sending, and what it
    // sent and was not taken yet is dropped.
    PageProcess::shutdown();
    auto application = UIApplication::sharedApplication();
    if (auto delegate = application->delegate()) delegate->applicationWillTerminate(*application);
    NSUserDefaults::standardUserDefaults().synchronize();
    URLSessionEngine::shutdownAll();
    UIImageDecodeQueue::shutdown();  // after the network: no picture arrives to be decoded any more
    // No other thread posts any more: the work still waiting on the main loop goes, then the view tree, while
    // every library (the PDF and text renderers' included) is still whole.
    NSRunLoop::main().discardPending();
    application->releaseViewTree();
}

int UIApplicationMain(int, char**, const UIApplicationDelegateFactory& makeDelegate) {
    auto& loop = NSRunLoop::main();
    loop.adoptCurrentThreadAsMain();
    FontWarmUp fonts;  // while the storyboard and the first screen's data load
    auto window = UIApplicationLaunch(makeDelegate);
    loop.run();
    UIApplicationTerminate();
    return 0;
}
