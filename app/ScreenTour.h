#pragma once
#include <string>

// Without a display: launches the app against the platform and walks through every screen as a person
// would (discovery tabs, a project's detail, notices and an attachment, the donation with an amount and
// a payment type chosen, login, registration, reset and binding, the Carivo tab with its organizations
// and funds, the user centre of a guest and of a user with its lists, settings and profile editors),
// writes a PNG of each into `folder` and prints what each shows. Each picture is taken once its screen
// has settled: no transfer in flight and no animation or short delay due. The app's home is the tour's
// own, `folder`/.tour-home, emptied first: every run starts as a fresh install, whatever CARIVO_HOME says.
// Ends the app before it returns (UIApplicationTerminate). Returns 0 when every screen was pictured, else
// 1 with the missing screens named on stderr (an earlier run's pictures of them are gone). Asked to end (StopSignals),
// it ends at its next screen, ends the app and returns 0, every picture written so far whole.
int runScreenTour(const std::string& folder);
