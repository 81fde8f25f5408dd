/*
 * Keeps a process-wide registry of storyboards by name. Each holds scene builders keyed by
 * identifier, plus an initial identifier. A UIStoryboard object carries only its name and looks
 * the registry up at each instantiation, so scenes registered after it is made are still found,
 * and removeAllForTesting makes later lookups fail.
 */
#include "UIStoryboard.h"

#include <map>

#include "UIViewController.h"

namespace {
struct Scene {
    UIStoryboard::SceneBuilder builder;
    UIStoryboard::ViewBuilder viewBuilder;
};
struct Storyboard {
    std::map<std::string, Scene> scenes;
    std::string initial;
};

std::map<std::string, Storyboard>& storyboards() {
    static std::map<std::string, Storyboard> storyboards;
    return storyboards;
}
}  // namespace

void UIStoryboard::registerScene(const std::string& storyboardName, const std::string& identifier, SceneBuilder builder,
                                 ViewBuilder viewBuilder) {
    // operator[] creates the storyboard entry on first use; registering an identifier again
    // replaces both of its builders.
    storyboards()[storyboardName].scenes[identifier] = Scene{std::move(builder), std::move(viewBuilder)};
}

void UIStoryboard::setInitialScene(const std::string& storyboardName, const std::string& identifier) {
    // May name an identifier that was never registered; instantiation then returns null.
    storyboards()[storyboardName].initial = identifier;
}

void UIStoryboard::removeAllForTesting() { storyboards().clear(); }

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithName(const std::string& name,
                                                               const std::shared_ptr<NSBundle>&) {
    auto it = storyboards().find(name);
    // A storyboard that has only an initial identifier and no scenes counts as absent.
    if (it == storyboards().end() || it->second.scenes.empty()) return nullptr;
    return std::make_shared<UIStoryboard>(name);
}

UIStoryboard::UIStoryboard(std::string name) : name_(std::move(name)) {}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    auto storyboard = storyboards().find(name_);
    if (storyboard == storyboards().end()) return nullptr;
    auto scene = storyboard->second.scenes.find(identifier);
    if (scene == storyboard->second.scenes.end() || !scene->second.builder) return nullptr;
    // Copied before the builder runs, so it does not rely on the registry entry staying unchanged
    // during that call.
    auto viewBuilder = scene->second.viewBuilder;
    auto controller = scene->second.builder();
    if (!controller) return nullptr;
    // shared_from_this needs the storyboard to be owned by a shared_ptr, as storyboardWithName
    // makes it.
    controller->setStoryboard(std::static_pointer_cast<UIStoryboard>(shared_from_this()));
    if (viewBuilder) controller->setViewBuilder(std::move(viewBuilder));
    // Runs after the storyboard and view builder are set, so awakeFromNib can see both.
    controller->awakeFromNib();
    return controller;
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController() {
    auto storyboard = storyboards().find(name_);
    if (storyboard == storyboards().end() || storyboard->second.initial.empty()) return nullptr;
    return instantiateViewControllerWithIdentifier(storyboard->second.initial);
}
