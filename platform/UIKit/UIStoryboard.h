#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class NSBundle;
class UIView;
class UIViewController;

// Storyboards are registries of scene builders, looked up by storyboard name and scene identifier.
class UIStoryboard : public NSObject {
public:
    // Creates the scene's controller (and, for containers, their children).
    using SceneBuilder = std::function<std::shared_ptr<UIViewController>()>;
    // Optional: builds the controller's view when it loads and connects the controller's outlets.
    using ViewBuilder = std::function<std::shared_ptr<UIView>(const std::shared_ptr<UIViewController>& owner)>;

    static void registerScene(const std::string& storyboardName, const std::string& identifier, SceneBuilder builder,
                              ViewBuilder viewBuilder = nullptr);
    static void setInitialScene(const std::string& storyboardName, const std::string& identifier);
    // Forgets every registered storyboard (tests: one test's storyboard must not launch the next's app).
    static void removeAllForTesting();

    // nullptr when no scene is registered under that storyboard name.
    static std::shared_ptr<UIStoryboard> storyboardWithName(const std::string& name,
                                                            const std::shared_ptr<NSBundle>& bundle = nullptr);

    explicit UIStoryboard(std::string name);
    const std::string& name() const { return name_; }

    // nullptr for an unknown identifier. The controller gets this storyboard as its storyboard(), the
    // scene's view builder as its view loader, and awakeFromNib.
    std::shared_ptr<UIViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);
    // The scene named by setInitialScene; nullptr when none is set.
    std::shared_ptr<UIViewController> instantiateInitialViewController();

private:
    std::string name_;
};
