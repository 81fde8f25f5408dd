#pragma once
#include <functional>

#include "Foundation/NSObject.h"

// The user centre's first row while nobody is logged in; a tap runs `action`.
class MyLoginCellModel : public NSObject {
public:
    explicit MyLoginCellModel(std::function<void()> action) : action(std::move(action)) {}

    std::function<void()> action;
};
