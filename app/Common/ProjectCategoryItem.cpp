/*
 * Builds category items and registers their two fields for the generic model fill under "name" and
 * "title". It archives them under the different keys "Name" and "Title", and initWithCoder reads
 * back what encodeWithCoder wrote. registerArchivableClasses makes the class known to
 * NSKeyedArchiver by its archive name.
 */
#include "Common/ProjectCategoryItem.h"

namespace {
// These archive keys differ in case from the field names the constructor registers. Renaming them
// would make existing archives decode to empty fields.
constexpr const char* kNameKey = "Name";
constexpr const char* kTitleKey = "Title";
}  // namespace

ProjectCategoryItem::ProjectCategoryItem() {
    registerField("name", &name);
    registerField("title", &title);
}

std::shared_ptr<ProjectCategoryItem> ProjectCategoryItem::create(const std::string& name, const std::string& title) {
    auto item = std::make_shared<ProjectCategoryItem>();
    item->name = name;
    item->title = title;
    return item;
}

void ProjectCategoryItem::encodeWithCoder(NSCoder& coder) const {
    coder.encodeString(name, kNameKey);
    coder.encodeString(title, kTitleKey);
}

std::shared_ptr<ProjectCategoryItem> ProjectCategoryItem::initWithCoder(NSCoder& coder) {
    auto item = std::make_shared<ProjectCategoryItem>();
    item->name = coder.decodeStringForKey(kNameKey).value_or("");
    item->title = coder.decodeStringForKey(kTitleKey).value_or("");
    return item;
}

void registerArchivableClasses() {
    // The class is registered under kArchiveClassName, the same name classNameForCoder writes, so
    // archived entries map back to this class.
    NSKeyedArchiver::registerClass<ProjectCategoryItem>(ProjectCategoryItem::kArchiveClassName);
}
