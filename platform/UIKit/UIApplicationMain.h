#pragma once
#include <functional>
#include <memory>

#include "UIKit/UIApplication.h"

class UIWindow;

using UIApplicationDelegateFactory = std::function<std::shared_ptr<UIApplicationDelegate>()>;

// Starts the app the way the system does: makes the delegate, builds a screen-sized window whose root
// is the main storyboard's initial controller (when one is registered), hands the window to the
// delegate, lets it finish launching, then shows the window as the key window. Returns the window.
std::shared_ptr<UIWindow> UIApplicationLaunch(const UIApplicationDelegateFactory& makeDelegate,
                                              const UIApplicationLaunchOptions& options = {});

// Ends the app as the system does when it closes: the delegate hears applicationWillTerminate, the user
// defaults are written, network transfers still running and pictures still decoding are dropped: every
// network and decode thread has ended when it returns, and no completion runs after that. Then the work
// left on the main loop is dropped and the view tree released (UIApplication::releaseViewTree): no
// controller, view or document outlives it. Every program's main calls it before returning; a second call
// does nothing more.
void UIApplicationTerminate();

// Launches, runs the main run loop until it is stopped, then ends the app (UIApplicationTerminate).
int UIApplicationMain(int argc, char** argv, const UIApplicationDelegateFactory& makeDelegate);
