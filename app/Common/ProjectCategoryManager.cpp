/*
 * Keeps one shared ProjectCategoryManager behind a mutex, created by the first defaultManager()
 * call, which reads the category archive from the documents folder into its list. When that read
 * reports a missing or unreadable archive, the presenter gets the missing-archive message, once,
 * at creation. setMessagePresenter has to run before that first call for the message to be shown.
 * resetForTesting drops the instance so the next call reads the archive again.
 */
#include "Common/ProjectCategoryManager.h"

#include <mutex>

#include "Common/AppStringHelpers.h"
#include "Common/ApplicationPaths.h"
#include "Foundation/DamagedFile.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSKeyedArchiver.h"

namespace {

// The one mutex guards both the instance and the presenter, so a presenter set from another thread
// is read whole.
struct SharedCategories {
    std::mutex mutex;
    std::shared_ptr<ProjectCategoryManager> manager;
    ProjectCategoryManager::MessagePresenter presenter;
};

SharedCategories& sharedCategories() {
    static SharedCategories instance;
    return instance;
}

}  // namespace

std::shared_ptr<ProjectCategoryManager> ProjectCategoryManager::defaultManager() {
    auto& state = sharedCategories();
    std::shared_ptr<ProjectCategoryManager> manager;
    MessagePresenter presenter;
    bool archiveMissing = false;
    {
        std::lock_guard lock(state.mutex);
        // Later calls return the stored instance without reading again, even when it was created
        // with an empty list.
        if (state.manager) return state.manager;
        manager = std::make_shared<ProjectCategoryManager>();
        archiveMissing = !manager->loadArchive();
        // The instance is stored even when the archive was missing, so only the creating call can
        // show the message.
        state.manager = manager;
        presenter = state.presenter;
    }
    // Outside the lock: the presenter may well ask for the manager itself.
    if (archiveMissing && presenter) presenter(kMissingArchiveMessage);
    return manager;
}

std::optional<std::string> ProjectCategoryManager::categoryArchivePath() {
    auto documents = ApplicationPaths::documentDirectory();
    if (!documents) return std::nullopt;
    return AppStringHelpers::stringByAppendingPathComponent(*documents, kArchiveFileName);
}

bool ProjectCategoryManager::loadArchive() {
    auto path = categoryArchivePath();
    // Without a documents folder there is nothing to read: the list stays empty and no message is
    // shown.
    if (!path) return true;
    // Registration comes first, so the unarchiver can turn the stored class name back into
    // ProjectCategoryItem objects.
    registerArchivableClasses();
    auto root = NSKeyedUnarchiver::unarchiveObjectWithFile(*path);
    const ArchiveValue::Array* list = root ? root->asArray() : nullptr;
    if (!list) {
        // Only a file that exists is moved aside; when no archive was ever written, this just
        // reports false.
        if (NSFileManager::defaultManager().itemExistsAtPath(*path)) moveDamagedFileAside(*path, "category list");
        return false;
    }
    // Elements that are not ProjectCategoryItems are skipped, and the rest keep the archive's
    // order.
    for (const auto& element : *list)
        if (auto item = element.objectAs<ProjectCategoryItem>()) categorys_.push_back(std::move(item));
    return true;
}

void ProjectCategoryManager::setMessagePresenter(MessagePresenter presenter) {
    auto& state = sharedCategories();
    std::lock_guard lock(state.mutex);
    state.presenter = std::move(presenter);
}

void ProjectCategoryManager::resetForTesting() {
    auto& state = sharedCategories();
    std::lock_guard lock(state.mutex);
    state.manager.reset();
}
