#pragma once
#include <memory>

class UIView;
class UIViewController;

// The "Main" storyboard scene "NoticeDetailViewController": the screen, its full-size main table
// (connected to `tableView`) and the "NoticeDetailTitleCell" and "NoticeDetailContentCell" prototypes.
class NoticeDetailScene {
public:
    NoticeDetailScene() = delete;

    static std::shared_ptr<UIViewController> makeController();
    static std::shared_ptr<UIView> makeView(const std::shared_ptr<UIViewController>& owner);
};
