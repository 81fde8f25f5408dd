#pragma once
#include <memory>

class UIView;
class UIViewController;

// The "Main" storyboard scene "CarivoViewController": the screen; a full-size grouped table (connected to
// `tableView`) whose header view is the summary header (connected to `headerView`, its labels showing the
// placeholders); and the table's "CarivoCommonCell" prototype.
class CarivoScene {
public:
    static constexpr double kHeaderHeight = 156;

    CarivoScene() = delete;

    static std::shared_ptr<UIViewController> makeController();
    static std::shared_ptr<UIView> makeView(const std::shared_ptr<UIViewController>& owner);
};
