#pragma once
#include <map>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class UIImage;
class UIColor;
class UIFont;

// The control states a tab bar item's title attributes are set for.
enum class UITabBarItemState { Normal, Selected };

// Text attributes of a bar item's title.
struct UIBarItemTextAttributes {
    std::shared_ptr<UIFont> font;
    std::shared_ptr<UIColor> foregroundColor;
};

// One tab of a tab bar: title, image, selected image and tag; title attributes per state.
class UITabBarItem : public NSObject {
public:
    UITabBarItem() = default;
    UITabBarItem(std::string title, std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> selectedImage)
        : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}
    UITabBarItem(std::string title, std::shared_ptr<UIImage> image, int64_t tag)
        : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    // Falls back to image() when unset.
    std::shared_ptr<UIImage> selectedImage() const { return selectedImage_ ? selectedImage_ : image_; }
    void setSelectedImage(std::shared_ptr<UIImage> image) { selectedImage_ = std::move(image); }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    const std::string& badgeValue() const { return badgeValue_; }
    void setBadgeValue(const std::string& value) { badgeValue_ = value; }

    void setTitleTextAttributes(const UIBarItemTextAttributes& attributes, UITabBarItemState state) {
        attributes_[state] = attributes;
    }
    // The attributes for the state, falling back to the normal state's; empty when neither is set.
    UIBarItemTextAttributes titleTextAttributesForState(UITabBarItemState state) const {
        if (auto it = attributes_.find(state); it != attributes_.end()) return it->second;
        if (auto it = attributes_.find(UITabBarItemState::Normal); it != attributes_.end()) return it->second;
        return {};
    }

private:
    std::string title_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> selectedImage_;
    int64_t tag_ = 0;
    std::string badgeValue_;
    std::map<UITabBarItemState, UIBarItemTextAttributes> attributes_;
};
