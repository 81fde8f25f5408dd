#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/ProjectCategoryItem.h"
#include "Foundation/NSObject.h"

// Hands the archived full category list (written by ProjectCategoryListModel) to the project tab.
// The archive is read once, when the shared instance is created; a later archive is seen next start.
// An archive that cannot be read is moved aside (logged), so the next answer's list can take its place.
class ProjectCategoryManager : public NSObject {
public:
    using MessagePresenter = std::function<void(const std::string& message)>;

    static std::shared_ptr<ProjectCategoryManager> defaultManager();

    const std::vector<std::shared_ptr<ProjectCategoryItem>>& categorys() const { return categorys_; }

    // <Documents>/categoryPlist; nothing when there is no documents folder.
    static std::optional<std::string> categoryArchivePath();

    // Shows the toast of a missing archive on the main screen; set by the app at start-up.
    static void setMessagePresenter(MessagePresenter presenter);
    // Forgets the shared instance so that the next defaultManager() reads the archive again (tests).
    static void resetForTesting();

    static constexpr const char* kArchiveFileName = "categoryPlist";
    static constexpr const char* kMissingArchiveMessage = "网络请求失败，请检查网络设置";

    ProjectCategoryManager() = default;

private:
    // False when there is a documents folder but no readable list in it.
    bool loadArchive();

    std::vector<std::shared_ptr<ProjectCategoryItem>> categorys_;
};
