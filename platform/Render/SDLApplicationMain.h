#pragma once
#include "UIKit/UIApplicationMain.h"

// Runs the app in a desktop window: launches the app (as UIApplicationMain does) and lays out its first
// screen, opens the window, runs until the window is closed or the main run loop is stopped, then ends
// the app (UIApplicationTerminate).
// Returns 0, or 1 when no window can be opened (the reason goes to standard error).
int SDLApplicationMain(int argc, char** argv, const UIApplicationDelegateFactory& makeDelegate);
