#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class PaymentTypeModel;
class UIImage;

// One payment type row: its icon and name, whether it is the chosen one, and the configuration entry
// that produced it.
class PayTypeCellModel : public NSObject {
public:
    PayTypeCellModel(std::shared_ptr<UIImage> icon, std::string title)
        : icon(std::move(icon)), title(std::move(title)) {}

    std::shared_ptr<UIImage> icon;
    std::string title;
    bool selected = false;
    std::shared_ptr<PaymentTypeModel> model;
};
