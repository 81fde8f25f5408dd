#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class MyViewController;
class UIImage;

// A menu row of the user centre: icon, title and the screen operation a tap runs.
class MyCommonCellModel : public NSObject {
public:
    using Action = void (MyViewController::*)();

    // `image` is the bundle image of that name (none when there is no such image).
    MyCommonCellModel(const std::string& imageName, std::string title, Action action);

    std::shared_ptr<UIImage> image;
    std::string title;
    Action action = nullptr;
};
