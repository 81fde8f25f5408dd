#pragma once
#include "UIKit/UIViewController.h"

// An empty cyan screen; nothing opens it.
class AccessoryDetailViewController : public UIViewController {
public:
    void viewDidLoad() override;
};
