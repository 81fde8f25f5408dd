/*
 * Adapts a grouped table to a subclass that supplies only its sections and an action per row.
 * Counts and row lookups go through sectionAt and rowAt, which turn any out-of-range index into an
 * empty section or a nullptr row instead of an out-of-bounds access. Every section uses the same
 * header and footer height given at construction. A tap removes the selection, then hands the
 * looked-up row to the subclass.
 */
#include "Common/SectionedTableSource.h"

SectionedTableSource::SectionedTableSource(double sectionHeaderHeight, double sectionFooterHeight)
    : sectionHeaderHeight_(sectionHeaderHeight), sectionFooterHeight_(sectionFooterHeight) {}

const SectionedTableSource::Section* SectionedTableSource::sectionAt(int64_t section) const {
    const auto& sections = tableSections();
    // The negative test has to come first. Only after it is the value cast to unsigned for
    // comparison with size().
    if (section < 0 || static_cast<uint64_t>(section) >= sections.size()) return nullptr;
    return &sections[static_cast<size_t>(section)];
}

std::shared_ptr<NSObject> SectionedTableSource::rowAt(const NSIndexPath& indexPath) const {
    const Section* section = sectionAt(indexPath.section);
    // The row is checked the same way as the section: negative first, then against the section's
    // size.
    if (!section || indexPath.row < 0 || static_cast<uint64_t>(indexPath.row) >= section->size()) return nullptr;
    return (*section)[static_cast<size_t>(indexPath.row)];
}

int64_t SectionedTableSource::numberOfSectionsInTableView(UITableView&) {
    return static_cast<int64_t>(tableSections().size());
}

int64_t SectionedTableSource::numberOfRowsInSection(UITableView&, int64_t section) {
    const Section* rows = sectionAt(section);
    return rows ? static_cast<int64_t>(rows->size()) : 0;
}

std::optional<double> SectionedTableSource::heightForHeaderInSection(UITableView&, int64_t) {
    return sectionHeaderHeight_;
}

std::optional<double> SectionedTableSource::heightForFooterInSection(UITableView&, int64_t) {
    return sectionFooterHeight_;
}

void SectionedTableSource::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // Deselection is animated and happens before the action, so the row does not stay highlighted
    // after it.
    tableView.deselectRowAtIndexPath(indexPath, true);
    rowWasSelected(rowAt(indexPath));
}
