/*
 * Keeps one shared sort list behind a mutex. The first defaultManager() call reads the bundle
 * resource, and later calls return that same instance until resetForTesting drops it.
 */
#include "Common/ProjectSortTypeManager.h"

#include <mutex>

#include "Foundation/PropertyList.h"
#include "UIKit/NSBundle.h"

namespace {

struct SharedSortTypes {
    std::mutex mutex;
    std::shared_ptr<ProjectSortTypeManager> manager;
};

SharedSortTypes& sharedSortTypes() {
    static SharedSortTypes instance;
    return instance;
}

}  // namespace

std::shared_ptr<ProjectSortTypeManager> ProjectSortTypeManager::defaultManager() {
    auto& state = sharedSortTypes();
    // Loading happens inside the lock, so callers arriving at the same time wait and all receive
    // the one filled instance.
    std::lock_guard lock(state.mutex);
    if (!state.manager) {
        state.manager = std::make_shared<ProjectSortTypeManager>();
        state.manager->loadSorts();
    }
    return state.manager;
}

void ProjectSortTypeManager::resetForTesting() {
    auto& state = sharedSortTypes();
    std::lock_guard lock(state.mutex);
    state.manager.reset();
}

void ProjectSortTypeManager::loadSorts() {
    auto path = NSBundle::mainBundle()->pathForResource(kResourceName, "plist");
    // A missing resource, or a file whose root is not an array, leaves the list empty instead of
    // failing.
    if (!path) return;
    auto list = PlistValue::contentsOfFile(*path);
    const PlistValue::Array* elements = list ? list->asArray() : nullptr;
    if (!elements) return;
    for (const auto& element : *elements) {
        auto item = std::make_shared<ProjectSortItem>();
        // Each entry is converted to JSON so that the generic model fill applies to it; entries
        // the fill rejects are skipped.
        if (item->parseWithJsonObject(element.toJSON())) sorts_.push_back(std::move(item));
    }
}
