#pragma once
#include <memory>

#include "Foundation/NSObject.h"

class UIEvent;  // Touch events are not modelled; event parameters are always null.

// Base of views, controllers and the application delegate: the first-responder protocol.
// The first responder of a view is tracked by its window (one per window); responders outside any
// window cannot become first responder.
class UIResponder : public NSObject {
public:
    virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};
