#pragma once
#include <optional>
#include <string>

#include "UIKit/UITapGestureRecognizer.h"

// A tap recogniser that carries the project identifier its tap reports.
class TapLabel : public UITapGestureRecognizer {
public:
    explicit TapLabel(Action action) : UITapGestureRecognizer(std::move(action)) {}

    std::optional<std::string> myProjectID;
};
