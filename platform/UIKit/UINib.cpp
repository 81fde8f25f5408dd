/*
 * Keeps a process-wide registry of nib builders by name. nibWithName wraps a registered builder in
 * a UINib, and instantiateWithOwner runs it and sends awakeFromNib through the created views and
 * controllers.
 */
#include "UINib.h"

#include <map>
#include <mutex>

#include "UIView.h"
#include "UIViewController.h"

namespace {
std::map<std::string, UINib::Builder>& nibBuilders() {
    static std::map<std::string, UINib::Builder> builders;
    return builders;
}
}  // namespace

// Registering a name again replaces the earlier builder.
void UINib::registerNib(const std::string& name, Builder builder) { nibBuilders()[name] = std::move(builder); }

bool UINib::hasNibNamed(const std::string& name) { return nibBuilders().count(name) > 0; }

std::shared_ptr<UINib> UINib::nibWithName(const std::string& name, const std::shared_ptr<NSBundle>&) {
    auto it = nibBuilders().find(name);
    // A name registered with an empty builder is treated like an unknown one here, though
    // hasNibNamed still reports it.
    if (it == nibBuilders().end() || !it->second) return nullptr;
    return std::make_shared<UINib>(name, it->second);
}

UINib::UINib(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

UINib::Objects UINib::instantiateWithOwner(const std::shared_ptr<NSObject>& owner) const {
    Objects objects = builder_ ? builder_(owner) : Objects{};
    for (const auto& object : objects) {
        if (auto view = std::dynamic_pointer_cast<UIView>(object))
            awakeViewTree(view);
        else if (auto controller = std::dynamic_pointer_cast<UIViewController>(object))
            controller->awakeFromNib();
    }
    // The owner's own view, when the builder set one, is part of the nib too.
    if (auto controller = std::dynamic_pointer_cast<UIViewController>(owner)) {
        auto view = controller->viewIfLoaded();
        bool listed = false;
        // A view that is already among the top-level objects is not awakened a second time here.
        for (const auto& object : objects) listed = listed || object == view;
        if (view && !listed) awakeViewTree(view);
    }
    return objects;
}

void UINib::awakeViewTree(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    view->awakeFromNib();
    // Loops over a copy of the subviews, so an awakeFromNib that adds or removes subviews does not
    // disturb the walk.
    for (const auto& subview : std::vector<std::shared_ptr<UIView>>(view->subviews())) awakeViewTree(subview);
}
