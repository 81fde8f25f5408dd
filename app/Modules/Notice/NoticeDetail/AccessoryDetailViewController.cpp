/*
 * Sets the loaded view's background to UIColor::create(0, 1, 1) and nothing else.
 */
#include "Modules/Notice/NoticeDetail/AccessoryDetailViewController.h"

#include "UIKit/UIColor.h"
#include "UIKit/UIView.h"

void AccessoryDetailViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::create(0, 1, 1));
}
