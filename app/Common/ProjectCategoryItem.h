#pragma once
#include <memory>
#include <string>

#include "Common/XPModel.h"
#include "Foundation/NSKeyedArchiver.h"

// Category codes the app sends by itself.
inline const std::string hotspotCategoryName = "HOTSPOT-CARE";  // the hot-spot category, first on the home tab
inline const std::string hotspotCategoryTitle = "热点";
inline const std::string allCategoriesName = "ALL";  // every category, for searches

// A category: the code the requests send and the label the screens show. Archivable (keys "Name"
// and "Title") once registerArchivableClasses() has run.
class ProjectCategoryItem : public XPModel, public NSCoding {
public:
    ProjectCategoryItem();
    static std::shared_ptr<ProjectCategoryItem> create(const std::string& name, const std::string& title);

    std::string name;
    std::string title;

    void encodeWithCoder(NSCoder& coder) const override;
    // Each field from its key when that holds a text, empty otherwise; never fails.
    static std::shared_ptr<ProjectCategoryItem> initWithCoder(NSCoder& coder);
    std::string classNameForCoder() const override { return kArchiveClassName; }

    static constexpr const char* kArchiveClassName = "ProjectCategoryItem";
};

// Registers the app's archivable classes with NSKeyedArchiver; the app calls it at start-up, before any
// archive is read or written (the category archive's reader and writer also call it). Safe to call
// more than once.
void registerArchivableClasses();
