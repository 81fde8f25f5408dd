#include "SDLDoubleClickRule.h"

#include <algorithm>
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
    const bool continuesRun = lastPressAt_ && withinDoubleClickTime(madeAt - *lastPressAt_);
    lastPressAt_ = madeAt;
    pressInRun_ = continuesRun ? std::min(pressInRun_ + 1, 3) : 1;  // a third and any later one alike
    const bool madeBeforeTheScreenWasInPlace = UIViewControllerTransition::endedAfter(madeAt);
    if (pressInRun_ == 1) {
        firstPressTaken_ = !madeBeforeTheScreenWasInPlace;
        changesAtFirstPress_ = UIScreenChange::count();
        return firstPressTaken_;
    }
    if (madeBeforeTheScreenWasInPlace) return false;
    const bool firstPressChangedTheScreen = firstPressTaken_ && UIScreenChange::count() != changesAtFirstPress_;
    return !(pressInRun_ == 2 && firstPressChangedTheScreen);
}
