#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CGGeometry.h"
#include "Foundation/NSObject.h"
#include "UIControl.h"

class UIColor;
class UIFont;
class UIImage;

// A text shadow (NSShadow): colour, offset and blur radius.
struct NSShadow {
    std::shared_ptr<UIColor> shadowColor;
    CGSize shadowOffset{0, -1};
    double shadowBlurRadius = 0;
};

// Title text attributes of bars and bar items as the appearance proxies keep them.
struct UITextAttributes {
    std::shared_ptr<UIFont> font;
    std::shared_ptr<UIColor> foregroundColor;
    std::optional<NSShadow> shadow;
};

// An appearance proxy: the default values set for every instance of a class, or for the instances
// contained in a given container class. Values are recorded, not pushed into live views; views and tests
// read them back. Proxies are shared: the same class (and container) always gives the same proxy.
//
// Class names are the UIKit names ("UINavigationBar", "UIBarButtonItem", "UITabBar", "UITabBarItem").
class UIAppearance : public NSObject {
public:
    // The proxy of all instances of the class.
    static std::shared_ptr<UIAppearance> appearance(const std::string& className);
    // The proxy of the instances of the class contained in a view of the container class.
    static std::shared_ptr<UIAppearance> appearanceWhenContainedIn(const std::string& className,
                                                                   const std::string& containerClassName);
    // The proxy if one was made, else nullptr (reading never creates one).
    static std::shared_ptr<UIAppearance> existingAppearance(const std::string& className,
                                                            const std::string& containerClassName = "");
    // Number of proxies made so far.
    static size_t proxyCount();
    // Forgets every proxy and value (tests).
    static void resetForTesting();

    UIAppearance(std::string className, std::string containerClassName);

    const std::string& appearanceClassName() const { return className_; }
    // Empty for the proxy of all instances.
    const std::string& containerClassName() const { return containerClassName_; }

    std::shared_ptr<UIColor> tintColor() const;
    void setTintColor(std::shared_ptr<UIColor> color);
    std::shared_ptr<UIColor> barTintColor() const;
    void setBarTintColor(std::shared_ptr<UIColor> color);
    std::optional<bool> translucent() const;
    void setTranslucent(bool translucent);

    // Title text attributes per control state (bars without states use the normal state).
    std::optional<UITextAttributes> titleTextAttributes(UIControlState state = UIControlStateNormal) const;
    void setTitleTextAttributes(UITextAttributes attributes, UIControlState state = UIControlStateNormal);

    // Background images per control state.
    std::shared_ptr<UIImage> backgroundImage(UIControlState state = UIControlStateNormal) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state = UIControlStateNormal);

    // Whether any value has been set on this proxy.
    bool isEmpty() const;

    std::string description() const override;

private:
    const std::string className_;
    const std::string containerClassName_;
    mutable std::mutex mutex_;
    std::shared_ptr<UIColor> tintColor_;
    std::shared_ptr<UIColor> barTintColor_;
    std::optional<bool> translucent_;
    std::map<UIControlState, UITextAttributes> titleTextAttributes_;
    std::map<UIControlState, std::shared_ptr<UIImage>> backgroundImages_;
};
