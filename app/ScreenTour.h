#pragma once
#include <string>

// Without a display: launches the app against the platform and walks through every screen as a person
// would (discovery tabs, a project's detail, notices and an attachment, the donation with an amount and
// a payment type chosen, login, registration, reset and binding, the Carivo tab with its organizations
// and funds, the user centre of a guest and of a user with its lists, settings and profile editors),
// writes a PNG of each into `folder` and prints what each shows. Each picture is taken once its screen
// has settled: no transfer in flight and no animation or short delay due. Ends the app before it
// returns (UIApplicationTerminate).
int runScreenTour(const std::string& folder);
