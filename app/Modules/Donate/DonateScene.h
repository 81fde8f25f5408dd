#pragma once
#include <memory>

class UIView;
class UIViewController;

// The "Main" storyboard scene "DonateViewController": the screen; its view with the grouped table
// below the top layout guide (connected to `tableView`, holding the "PayTitleCell", "PayTypeCell" and
// "DonateTotalAmountCell" prototypes and a footer link to the donation statement) and the 50-point pay
// bar over the table's lower part (connected to `toolBar`).
class DonateScene {
public:
    DonateScene() = delete;

    // Registers the scene and the "DonateCountCell" nib its table uses.
    static void registerScene();
    static std::shared_ptr<UIViewController> makeController();
    static std::shared_ptr<UIView> makeView(const std::shared_ptr<UIViewController>& owner);
};
