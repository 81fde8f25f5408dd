#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"

class UIColor;
class UIControl;
class UIImage;
class UIView;

enum class UIBarButtonItemStyle { Plain, Bordered, Done };
enum class UIBarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo
};

// An item of a toolbar or navigation bar: a title, an image, a custom view or a space. Its action is a
// closure run by `performAction` (the bar calls it when the item is tapped; disabled items do nothing).
// The controls a bar shows it by follow its enabled state, so a disabled item looks disabled.
class UIBarButtonItem : public NSObject {
public:
    using Action = std::function<void(UIBarButtonItem&)>;

    UIBarButtonItem() = default;
    static std::shared_ptr<UIBarButtonItem> itemWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                          Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithImage(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style,
                                                          Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithCustomView(std::shared_ptr<UIView> view);
    static std::shared_ptr<UIBarButtonItem> itemWithBarButtonSystemItem(UIBarButtonSystemItem item, Action action);
    static std::shared_ptr<UIBarButtonItem> flexibleSpace();
    static std::shared_ptr<UIBarButtonItem> fixedSpace(double width);

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> view) { customView_ = std::move(view); }
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle style) { style_ = style; }
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isFlexibleSpace() const { return systemItem_ == UIBarButtonSystemItem::FlexibleSpace; }
    bool isFixedSpace() const { return systemItem_ == UIBarButtonSystemItem::FixedSpace; }
    // Fixed space width, or the item's width (0: natural).
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // A control a bar shows the item by: it takes the item's enabled state now and whenever it changes.
    void addShowingControl(const std::shared_ptr<UIControl>& control);
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(std::shared_ptr<UIColor> color) { tintColor_ = std::move(color); }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }

    void setAction(Action action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Runs the action when enabled.
    void performAction();

private:
    std::optional<std::string> title_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIView> customView_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
    std::optional<UIBarButtonSystemItem> systemItem_;
    double width_ = 0;
    bool enabled_ = true;
    std::vector<std::weak_ptr<UIControl>> showingControls_;
    std::shared_ptr<UIColor> tintColor_;
    int64_t tag_ = 0;
    Action action_;
};
