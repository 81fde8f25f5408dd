#include "SDLDoubleClickRule.h"

#include <cmath>

#include "UIKit/UIScreenChange.h"
#include "UIKit/UIViewControllerTransition.h"

namespace {
// The display stamps input in whole milliseconds: 400 ms apart is within, 401 ms is not.
bool withinDoubleClickTime(double seconds) {
    return std::fabs(seconds) <= SDLDoubleClickRule::kDoubleClickTime + 0.0005;
}
}  // namespace

bool SDLDoubleClickRule::takesPress(double madeAt) {
    if (UIViewControllerTransition::endedAfter(madeAt)) return false;
    const uint64_t changes = UIScreenChange::count();
    const bool screenChangedSinceLastTaken = lastTaken_ && changes != lastTaken_->changesBefore;
    if (screenChangedSinceLastTaken && withinDoubleClickTime(madeAt - lastTaken_->madeAt)) return false;
    lastTaken_ = TakenPress{madeAt, changes};
    return true;
}
