#pragma once
#include "UIKit/UIApplicationMain.h"

// Runs the app in a desktop window: launches the app (as UIApplicationMain does) and lays out its first
// screen, opens the window, runs until the window is closed or the main run loop is stopped, then ends
// the app (UIApplicationTerminate). A stop of the main run loop that comes before the window opens (a request
// to end taken by StopSignals during the launch) ends the app the same way, without opening the window.
// Returns 0, or 1 when no window can be opened (the reason goes to standard error).
int SDLApplicationMain(int argc, char** argv, const UIApplicationDelegateFactory& makeDelegate);
