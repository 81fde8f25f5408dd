/*
 * Holds what a navigation bar shows for one controller and reports each edit through a single
 * change handler. Every setter stores its value and then calls changed(), which does nothing until
 * a handler is set.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"

class UIView;
class UIBarButtonItem;

// What a navigation bar shows for one controller: title or title view, bar button items, back item.
class UINavigationItem : public NSObject {
public:
    UINavigationItem() = default;
    explicit UINavigationItem(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) {
        title_ = title;
        changed();
    }
    std::shared_ptr<UIView> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> view) {
        titleView_ = std::move(view);
        changed();
    }

    // The single-item getters return the first entry of the list, or null when it is empty, so
    // after setting several items they return the first one listed.
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);

    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);

    // The item shown as the back button of the next controller on the stack.
    std::shared_ptr<UIBarButtonItem> backBarButtonItem() const { return back_; }
    // Changing the back item notifies this item's own handler, not the handler of the controller
    // that shows it.
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
        back_ = std::move(item);
        changed();
    }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false) {
        hidesBackButton_ = hides;
        changed();
    }

    // Called after every change (the navigation bar showing the item refreshes).
    void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

private:
    // Only one handler is held, and setting another replaces it, so the last bar to show this item
    // takes over its notifications.
    void changed() {
        if (changeHandler_) changeHandler_();
    }

    std::string title_;
    std::shared_ptr<UIView> titleView_;
    std::vector<std::shared_ptr<UIBarButtonItem>> left_;
    std::vector<std::shared_ptr<UIBarButtonItem>> right_;
    std::shared_ptr<UIBarButtonItem> back_;
    bool hidesBackButton_ = false;
    // Empty until a bar shows the item, so edits made before then notify no one.
    std::function<void()> changeHandler_;
};
