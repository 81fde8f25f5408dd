#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"

class NSBundle;
class UIView;

// Nibs are builder functions registered by name. A builder creates a nib's top-level objects for an
// owner (which may be null), connects the outlets, and returns the top-level objects in order.
class UINib : public NSObject {
public:
    using Objects = std::vector<std::shared_ptr<NSObject>>;
    using Builder = std::function<Objects(const std::shared_ptr<NSObject>& owner)>;

    static void registerNib(const std::string& name, Builder builder);
    static bool hasNibNamed(const std::string& name);

    // nullptr when no builder is registered under the name. The bundle is accepted for symmetry only.
    static std::shared_ptr<UINib> nibWithName(const std::string& name,
                                              const std::shared_ptr<NSBundle>& bundle = nullptr);

    explicit UINib(std::string name, Builder builder);
    const std::string& name() const { return name_; }

    // Runs the builder, then sends awakeFromNib to every created view (each top-level view and all its
    // subviews) and to top-level view controllers, and returns the top-level objects.
    Objects instantiateWithOwner(const std::shared_ptr<NSObject>& owner) const;

    // awakeFromNib on the view and its whole subtree (parents before children).
    static void awakeViewTree(const std::shared_ptr<UIView>& view);

private:
    std::string name_;
    Builder builder_;
};
