#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class UIImage;

// One menu row of the Carivo tab: icon, title, subtitle and the action run when the row is selected.
class CarivoCommonCellModel : public NSObject {
public:
    // `image` is the bundle image of that name (none when the bundle has no such image).
    CarivoCommonCellModel(const std::string& imageName, std::string title, std::string subTitle,
                          std::function<void()> clickCallBack);

    std::shared_ptr<UIImage> image;
    std::string title;
    std::string subTitle;
    std::function<void()> clickCallBack;
};
