#pragma once
#include "UIKit/CGGeometry.h"

// A page controller that wants to hear the new page size whenever the pages are re-laid out.
class XPPageRotatableChild {
public:
    virtual ~XPPageRotatableChild() = default;
    virtual void rotateToSize(CGSize size) = 0;
};
