#pragma once
#include <memory>

class UIView;
class UIViewController;

// The "Main" storyboard scene "NoticeListViewController": the screen, its full-size table (connected to
// `tableView`) and the table's "NoticeListCell" prototype.
class NoticeListScene {
public:
    NoticeListScene() = delete;

    static std::shared_ptr<UIViewController> makeController();
    static std::shared_ptr<UIView> makeView(const std::shared_ptr<UIViewController>& owner);
};
