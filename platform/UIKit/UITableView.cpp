/*
 * Lays out a scrolling table from a data source and a delegate. computeMetrics asks for every
 * section's header, row and footer heights up front and stores each row's top in SectionMetrics.
 * tile uses those sorted tops to find the rows in the shown area: it creates cells for new rows,
 * returns cells that left view to per-identifier reuse queues, and places the section header and
 * footer views. Changing the data source or delegate marks the table for reload, and the next
 * layout pass carries it out. Selection is a set of index paths kept apart from the cells, shifted
 * when rows are inserted or deleted.
 */
#include "UITableView.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Check.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINib.h"

namespace {

// Non-finite, zero and negative heights become 0, so a bad delegate answer cannot make the running
// y go backwards or become NaN.
double sanitizedHeight(double height) { return std::isfinite(height) && height > 0 ? height : 0; }

bool intersects(double top, double height, double visibleTop, double visibleBottom) {
    // A zero-height item counts as shown only when its top lies in [visibleTop, visibleBottom);
    // other items need a half-open overlap. Example: a row at 100 with height 44 is shown for the
    // range 120–400 but not for 144–400.
    if (height <= 0) return top >= visibleTop && top < visibleBottom;
    return top < visibleBottom && top + height > visibleTop;
}

std::shared_ptr<UIView> makeTitleView(const std::string& title, double width, double height) {
    auto view = UIView::create(CGRectMake(0, 0, width, height));
    view->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    // The label is inset 15 points on each side, and its width is clamped at 0 for very narrow
    // tables.
    auto label = UILabel::create(CGRectMake(15, 0, std::max(0.0, width - 30), height));
    label->setText(title);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::darkGrayColor());
    view->addSubview(label);
    return view;
}

}  // namespace

double UITableView::SectionMetrics::height() const {
    // Rows span from the first row's top (top + headerHeight) to the last row's bottom. Example:
    // top 0, header 22, two 44-point rows at 22 and 66, footer 22 gives rows 88 and a total height
    // of 132.
    double rows = rowTops.empty() ? 0 : rowTops.back() + rowHeights.back() - (top + headerHeight);
    return headerHeight + rows + footerHeight;
}

UITableView::UITableView(CGRect frame, UITableViewStyle style)
    : UIScrollView(frame), style_(style), sectionHeaderHeight_(style == UITableViewStyle::Plain ? 22 : 18),
      sectionFooterHeight_(style == UITableViewStyle::Plain ? 22 : 18) {
    setBackgroundColor(style == UITableViewStyle::Plain ? UIColor::whiteColor() : UIColor::colorWithWhite(0.94, 1));
    setAlwaysBounceVertical(true);
}

void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    // Nothing is queried yet; the reload happens in the next layoutSubviews.
    setNeedsReload();
}

void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate) {
    delegate_ = delegate;
    UIScrollView::setDelegate(delegate);
    setNeedsReload();
}

void UITableView::setNeedsReload() {
    needsReload_ = true;
    setNeedsLayout();
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // With a reload pending, the next reloadData lays everything out. Otherwise the rows are
    // shifted now by the new header height.
    if (!needsReload_) {
        computeMetrics();
        tile();
    }
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    if (!needsReload_) {
        computeMetrics();
        tile();
    }
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Sized to bounds here and again in every tile, and kept at subview index 0, behind the
        // cells.
        backgroundView_->setFrame(bounds());
        insertSubviewAtIndex(backgroundView_, 0);
    }
}

// --- Registration and reuse -------------------------------------------------------------------------

void UITableView::registerClass(CellFactory factory, const std::string& reuseIdentifier) {
    // A class registration replaces any nib registration for the same identifier, and the reverse
    // also holds.
    registrations_[reuseIdentifier] = Registration{std::move(factory), nullptr};
}

void UITableView::registerNib(const std::shared_ptr<UINib>& nib, const std::string& reuseIdentifier) {
    // A null nib removes the identifier's registration, whichever kind it was.
    if (!nib) {
        registrations_.erase(reuseIdentifier);
        return;
    }
    registrations_[reuseIdentifier] = Registration{nullptr, nib};
}

std::shared_ptr<UITableViewCell> UITableView::makeRegisteredCell(const std::string& identifier) {
    auto it = registrations_.find(identifier);
    if (it == registrations_.end()) return nullptr;
    std::shared_ptr<UITableViewCell> cell;
    if (it->second.factory) {
        cell = it->second.factory(identifier);
    } else if (it->second.nib) {
        // The first top-level object that is a UITableViewCell is used; the other objects are
        // dropped.
        for (auto& object : it->second.nib->instantiateWithOwner(nullptr)) {
            cell = std::dynamic_pointer_cast<UITableViewCell>(object);
            if (cell) break;
        }
    }
    if (!cell) return nullptr;
    // A cell with no reuse identifier of its own gets the registered one, so enqueue can later
    // return it to this queue.
    if (cell->reuseIdentifier().empty()) cell->setReuseIdentifier(identifier);
    // createdCells_ counts only newly made cells, not recycled ones.
    ++createdCells_;
    return cell;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto queue = reuseQueues_.find(identifier);
    if (queue != reuseQueues_.end() && !queue->second.empty()) {
        // Last in, first out. prepareForReuse runs only on recycled cells, never on fresh ones.
        auto cell = queue->second.back();
        queue->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    // Returns null when the queue is empty and nothing is registered under the identifier.
    return makeRegisteredCell(identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                                const NSIndexPath&) {
    return dequeueReusableCellWithIdentifier(identifier);
}

void UITableView::enqueue(const std::shared_ptr<UITableViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell without a reuse identifier is removed from the view and not kept.
    if (!cell->reuseIdentifier().empty()) reuseQueues_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::removeAllVisible() {
    // Moved out first so that delegate callbacks cannot see or change the map while it is being
    // emptied.
    auto cells = std::move(visibleCells_);
    visibleCells_.clear();
    auto delegate = this->delegate();
    for (auto& [indexPath, cell] : cells) {
        enqueue(cell);
        if (delegate) delegate->didEndDisplayingCell(*this, cell, indexPath);
    }
    for (auto& [section, view] : headerViews_) view->removeFromSuperview();
    for (auto& [section, view] : footerViews_) view->removeFromSuperview();
    headerViews_.clear();
    footerViews_.clear();
}

// --- Data -------------------------------------------------------------------------------------------

void UITableView::reloadData() {
    // Keeps the table alive while data source and delegate callbacks run; the lock gives null when
    // no shared_ptr owns the table.
    auto keepAlive = weak_from_this().lock();
    ++reloadDataCount_;
    needsReload_ = false;
    // A full reload clears every selection.
    selected_.clear();
    removeAllVisible();
    computeMetrics();
    tile();
}

double UITableView::headerHeightFor(int64_t section) {
    if (auto delegate = this->delegate())
        if (auto height = delegate->heightForHeaderInSection(*this, section)) return sanitizedHeight(*height);
    // Grouped tables always reserve the header height; plain tables reserve it only for sections
    // with a title. The delegate's answer overrides both.
    if (style_ == UITableViewStyle::Grouped) return sectionHeaderHeight_;
    auto dataSource = this->dataSource();
    bool titled = dataSource && dataSource->titleForHeaderInSection(*this, section).has_value();
    return titled ? sectionHeaderHeight_ : 0;
}

double UITableView::footerHeightFor(int64_t section) {
    if (auto delegate = this->delegate())
        if (auto height = delegate->heightForFooterInSection(*this, section)) return sanitizedHeight(*height);
    if (style_ == UITableViewStyle::Grouped) return sectionFooterHeight_;
    auto dataSource = this->dataSource();
    bool titled = dataSource && dataSource->titleForFooterInSection(*this, section).has_value();
    return titled ? sectionFooterHeight_ : 0;
}

void UITableView::computeMetrics() {
    sections_.clear();
    metricsWidth_ = bounds().size.width;
    // Content starts below the table header view, whose height comes from its own frame.
    double y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
    auto dataSource = this->dataSource();
    auto delegate = this->delegate();
    // Negative section counts from the data source are treated as 0, as are negative row counts
    // below.
    int64_t sectionCount = dataSource ? std::max<int64_t>(0, dataSource->numberOfSectionsInTableView(*this)) : 0;
    for (int64_t section = 0; section < sectionCount; ++section) {
        SectionMetrics metrics;
        metrics.top = y;
        metrics.headerHeight = headerHeightFor(section);
        y += metrics.headerHeight;
        int64_t rows = std::max<int64_t>(0, dataSource->numberOfRowsInSection(*this, section));
        metrics.rowTops.reserve(static_cast<size_t>(rows));
        metrics.rowHeights.reserve(static_cast<size_t>(rows));
        for (int64_t row = 0; row < rows; ++row) {
            std::optional<double> height;
            if (delegate) height = delegate->heightForRowAtIndexPath(*this, NSIndexPath::indexPathForRow(row, section));
            // Rows for which the delegate returns nullopt use rowHeight_.
            double h = sanitizedHeight(height.value_or(rowHeight_));
            metrics.rowTops.push_back(y);
            metrics.rowHeights.push_back(h);
            y += h;
        }
        metrics.footerHeight = footerHeightFor(section);
        y += metrics.footerHeight;
        sections_.push_back(std::move(metrics));
    }
    if (tableFooterView_) {
        CGRect frame = tableFooterView_->frame();
        tableFooterView_->setFrame(CGRectMake(0, y, bounds().size.width, frame.size.height));
        y += frame.size.height;
    }
    if (tableHeaderView_) {
        CGRect frame = tableHeaderView_->frame();
        tableHeaderView_->setFrame(CGRectMake(0, 0, bounds().size.width, frame.size.height));
    }
    // Example: a 50-point header view, one plain section with a title (22), two 44-point rows and
    // no footer title give y = 50 + 22 + 88 = 160.
    contentHeight_ = y;
    setContentSize(CGSize{bounds().size.width, contentHeight_});
}

CGRect UITableView::shownBounds() const {
    CGRect shown = bounds();
    // Clips by the bounds of every enclosing table, so a table nested in another table's header or
    // footer tiles only the part that is shown.
    for (const UIView* ancestor = superviewPointer(); ancestor; ancestor = ancestor->superviewPointer()) {
        if (!dynamic_cast<const UITableView*>(ancestor)) continue;
        shown = CGRectIntersection(shown, convertRectFromView(ancestor->bounds(), ancestor));
        // When fully clipped, returns a zero-height rect at the table's own origin, so tile wants
        // no rows.
        if (CGRectIsEmpty(shown)) return CGRectMake(bounds().origin.x, bounds().origin.y, bounds().size.width, 0);
    }
    return shown;
}

void UITableView::tileEnclosedTables() {
    std::vector<UIView*> pending;
    // Depth-first search through the header and footer view trees. The search stops at each nested
    // table, which tiles its own descendants.
    for (const auto& view : {tableHeaderView_, tableFooterView_})
        if (view) pending.push_back(view.get());
    while (!pending.empty()) {
        UIView* view = pending.back();
        pending.pop_back();
        if (auto* table = dynamic_cast<UITableView*>(view)) {
            table->tile();
            continue;
        }
        for (const auto& subview : view->subviews()) pending.push_back(subview.get());
    }
}

void UITableView::tile() {
    // tiling_ blocks re-entry, for example through contentOffsetDidChange or delegate callbacks
    // during tiling. A pending reload means the metrics are stale.
    if (tiling_ || needsReload_) return;
    auto keepAlive = weak_from_this().lock();
    tiling_ = true;
    CGRect visible = shownBounds();
    double top = visible.origin.y;
    double bottom = top + visible.size.height;
    double width = bounds().size.width;
    if (backgroundView_) backgroundView_->setFrame(bounds());

    std::vector<NSIndexPath> wanted;
    if (visible.size.height > 0) {
        for (size_t s = 0; s < sections_.size(); ++s) {
            const auto& section = sections_[s];
            if (section.rowTops.empty()) continue;
            // upper_bound finds the first row starting below top; the row before it may still
            // reach into view. Example: tops 0, 44 and 88 with top 50 land on 88, so the scan
            // starts at row 1.
            auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top);
            size_t row =
                first == section.rowTops.begin() ? 0 : static_cast<size_t>(first - section.rowTops.begin()) - 1;
            // wanted is built section by section and row by row, which is the order the
            // binary_search below relies on.
            for (; row < section.rowTops.size() && section.rowTops[row] < bottom; ++row) {
                if (intersects(section.rowTops[row], section.rowHeights[row], top, bottom))
                    wanted.push_back(NSIndexPath::indexPathForRow(static_cast<int64_t>(row), static_cast<int64_t>(s)));
            }
        }
    }

    auto delegate = this->delegate();
    // Cells no longer wanted go back to their queues.
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        auto indexPath = it->first;
        // erase returns the next position, so the loop continues without skipping entries.
        it = visibleCells_.erase(it);
        enqueue(cell);
        if (delegate) delegate->didEndDisplayingCell(*this, cell, indexPath);
    }

    auto dataSource = this->dataSource();
    // New cells go in at this index, just above the background view, so they sit below views added
    // later with addSubview.
    size_t cellIndex = backgroundView_ ? 1 : 0;
    for (const auto& indexPath : wanted) {
        CGRect frame = CGRectMake(0, sections_[indexPath.section].rowTops[indexPath.row], width,
                                  sections_[indexPath.section].rowHeights[indexPath.row]);
        auto existing = visibleCells_.find(indexPath);
        if (existing != visibleCells_.end()) {
            if (existing->second->frame() != frame) existing->second->setFrame(frame);
            continue;
        }
        // Without a data source, no cell can be made for any remaining row.
        if (!dataSource) break;
        auto cell = dataSource->cellForRowAtIndexPath(*this, indexPath);
        // A null cell leaves the row empty until the next tile.
        if (!cell) continue;
        // A data source may hand out a cell that is already showing another row.
        for (auto other = visibleCells_.begin(); other != visibleCells_.end(); ++other)
            if (other->second == cell) {
                visibleCells_.erase(other);
                break;
            }
        cell->setFrame(frame);
        // Each newly placed cell is brought in line with the table's editing and selection state,
        // since a recycled cell may still carry another row's state.
        cell->setShowsSelectionControl(editing_ && allowsMultipleSelectionDuringEditing_);
        cell->setEditing(editing_);
        cell->setSelected(selected_.count(indexPath) > 0);
        // A cell that is already a subview keeps its place in the subview order.
        if (cell->superviewPointer() != this) insertSubviewAtIndex(cell, static_cast<int64_t>(cellIndex));
        visibleCells_[indexPath] = cell;
        if (delegate) delegate->willDisplayCell(*this, cell, indexPath);
        cell->layoutIfNeeded();
    }
    updateSectionViews(top, bottom);
    tiling_ = false;
    tileEnclosedTables();
}

void UITableView::updateSectionViews(double top, double bottom) {
    auto delegate = this->delegate();
    auto dataSource = this->dataSource();
    double width = bounds().size.width;
    auto update = [&](bool header) {
        auto& views = header ? headerViews_ : footerViews_;
        for (size_t s = 0; s < sections_.size(); ++s) {
            int64_t section = static_cast<int64_t>(s);
            CGRect rect = header ? rectForHeaderInSection(section) : rectForFooterInSection(section);
            // Zero-height headers and footers are never shown, even when a view or title exists.
            bool show = rect.size.height > 0 && intersects(rect.origin.y, rect.size.height, top, bottom);
            auto existing = views.find(section);
            if (!show) {
                if (existing != views.end()) {
                    existing->second->removeFromSuperview();
                    views.erase(existing);
                }
                continue;
            }
            if (existing != views.end()) {
                existing->second->setFrame(rect);
                continue;
            }
            std::shared_ptr<UIView> view;
            // A delegate view comes first. Otherwise a data source title becomes a grey title view
            // sized to the rect.
            if (delegate)
                view = header ? delegate->viewForHeaderInSection(*this, section)
                              : delegate->viewForFooterInSection(*this, section);
            if (!view && dataSource) {
                auto title = header ? dataSource->titleForHeaderInSection(*this, section)
                                    : dataSource->titleForFooterInSection(*this, section);
                if (title) view = makeTitleView(*title, width, rect.size.height);
            }
            // With neither a view nor a title, nothing is stored, so the section is asked again on
            // the next tile.
            if (!view) continue;
            view->setFrame(rect);
            addSubview(view);
            views[section] = view;
        }
    };
    update(true);
    update(false);
}

void UITableView::reloadSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation) {
    // Recorded in sectionReloads_ even while a reload is pending; the pending reload then rebuilds
    // everything.
    sectionReloads_.push_back(SectionReload{sections, animation});
    if (needsReload_) return;
    for (int64_t section : sections)
        CARIVO_CHECK(section >= 0 && section < numberOfSections(), "reloading a section the table does not have");
    auto keepAlive = weak_from_this().lock();
    // Only cells of the reloaded sections are recycled, without didEndDisplayingCell; tile then
    // asks the data source for those rows again.
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (std::find(sections.begin(), sections.end(), it->first.section) == sections.end()) {
            ++it;
            continue;
        }
        auto cell = it->second;
        it = visibleCells_.erase(it);
        enqueue(cell);
    }
    for (int64_t section : sections) {
        for (auto* views : {&headerViews_, &footerViews_})
            if (auto it = views->find(section); it != views->end()) {
                it->second->removeFromSuperview();
                views->erase(it);
            }
    }
    // Metrics are recomputed for every section, because a changed height moves every section after
    // it.
    computeMetrics();
    tile();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation animation) {
    rowReloads_.push_back(RowChange{indexPaths, animation});
    if (needsReload_) return;
    for (const auto& indexPath : indexPaths)
        CARIVO_CHECK(isValid(indexPath), "reloading a row the table does not have");
    auto keepAlive = weak_from_this().lock();
    for (const auto& indexPath : indexPaths) {
        // Rows without a visible cell need no cell work; the metrics recompute picks up their new
        // heights.
        auto it = visibleCells_.find(indexPath);
        if (it == visibleCells_.end()) continue;
        auto cell = it->second;
        visibleCells_.erase(it);
        enqueue(cell);
    }
    computeMetrics();
    tile();
}

// Selected rows keep pointing at the same data when rows before them are inserted or deleted.
void UITableView::shiftSelection(const std::vector<NSIndexPath>& indexPaths, bool inserted) {
    // Sorted so that deleted rows can be found with binary_search.
    std::vector<NSIndexPath> changed(indexPaths);
    std::sort(changed.begin(), changed.end());
    std::set<NSIndexPath> shifted;
    for (NSIndexPath selected : selected_) {
        // A selected row that is itself deleted is dropped from the selection.
        if (!inserted && std::binary_search(changed.begin(), changed.end(), selected)) continue;
        int64_t row = selected.row;
        for (const auto& change : changed) {
            if (change.section != selected.section) continue;
            // Insert example: selected row 5 with insertions at 2 and 6 becomes 6, then 7. Delete
            // example: selected row 5 with deletions at 2 and 7 becomes 4, because only 2 lies
            // before it.
            if (inserted && change.row <= row)
                ++row;
            else if (!inserted && change.row < selected.row)
                --row;
        }
        shifted.insert(NSIndexPath::indexPathForRow(row, selected.section));
    }
    selected_ = std::move(shifted);
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation animation) {
    rowInsertions_.push_back(RowChange{indexPaths, animation});
    shiftSelection(indexPaths, true);
    // Kept until applyRowChanges, so they are checked against the row counts after the update.
    pendingInsertions_.insert(pendingInsertions_.end(), indexPaths.begin(), indexPaths.end());
    // Outside beginUpdates/endUpdates, the change is applied at once.
    if (updateDepth_ == 0) applyRowChanges();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation animation) {
    rowDeletions_.push_back(RowChange{indexPaths, animation});
    // Deleted rows are counted before the update, inserted ones after it.
    if (!needsReload_)
        for (const auto& indexPath : indexPaths)
            CARIVO_CHECK(isValid(indexPath), "deleting a row the table does not have");
    shiftSelection(indexPaths, false);
    if (updateDepth_ == 0) applyRowChanges();
}

void UITableView::insertSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation) {
    // Section changes are not tracked per section; outside an update block they reload the whole
    // table.
    if (updateDepth_ == 0) reloadData();
}

void UITableView::deleteSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation) {
    if (updateDepth_ == 0) reloadData();
}

void UITableView::beginUpdates() { ++updateDepth_; }

void UITableView::endUpdates() {
    // An unbalanced endUpdates never drives the depth below 0.
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0) applyRowChanges();
}

void UITableView::applyRowChanges() {
    // Moved out first so the list is emptied even when a pending reload skips the checks.
    auto inserted = std::move(pendingInsertions_);
    pendingInsertions_.clear();
    if (needsReload_) return;
    // All visible cells are recycled and requested again, since any row may have moved.
    removeAllVisible();
    computeMetrics();
    // Inserted rows must exist in the recomputed metrics, so the data source must already report
    // them.
    for (const auto& indexPath : inserted)
        CARIVO_CHECK(isValid(indexPath), "inserting a row the data source does not have");
    tile();
}

int64_t UITableView::numberOfSections() const { return static_cast<int64_t>(sections_.size()); }

int64_t UITableView::numberOfRowsInSection(int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    // Counts come from the cached metrics, not from the data source, so they lag behind until the
    // next computeMetrics.
    return static_cast<int64_t>(sections_[section].rowTops.size());
}

bool UITableView::isValid(const NSIndexPath& indexPath) const {
    return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

// --- Geometry ---------------------------------------------------------------------------------------

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) const {
    if (!isValid(indexPath)) return CGRectZero;
    const auto& section = sections_[indexPath.section];
    return CGRectMake(0, section.rowTops[indexPath.row], bounds().size.width, section.rowHeights[indexPath.row]);
}

CGRect UITableView::rectForHeaderInSection(int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return CGRectZero;
    const auto& metrics = sections_[section];
    return CGRectMake(0, metrics.top, bounds().size.width, metrics.headerHeight);
}

CGRect UITableView::rectForFooterInSection(int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return CGRectZero;
    const auto& metrics = sections_[section];
    // The footer ends at the section's bottom edge.
    return CGRectMake(0, metrics.top + metrics.height() - metrics.footerHeight, bounds().size.width,
                      metrics.footerHeight);
}

CGRect UITableView::rectForSection(int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return CGRectZero;
    return CGRectMake(0, sections_[section].top, bounds().size.width, sections_[section].height());
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const {
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& section = sections_[s];
        // Within each section, upper_bound finds the last row starting at or above point.y.
        // Example: tops 0 and 44, heights 44, y 50 gives row 1, since 50 < 88.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        if (it == section.rowTops.begin()) continue;
        size_t row = static_cast<size_t>(it - section.rowTops.begin()) - 1;
        // Points in header or footer space miss every row and yield nullopt.
        if (point.y < section.rowTops[row] + section.rowHeights[row])
            return NSIndexPath::indexPathForRow(static_cast<int64_t>(row), static_cast<int64_t>(s));
    }
    return std::nullopt;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) const {
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const {
    // Linear search by identity over the visible cells only.
    for (const auto& [indexPath, visible] : visibleCells_)
        if (visible.get() == &cell) return indexPath;
    return std::nullopt;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    for (const auto& [indexPath, cell] : visibleCells_) cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
    std::vector<NSIndexPath> paths;
    for (const auto& [indexPath, cell] : visibleCells_) paths.push_back(indexPath);
    return paths;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(int64_t section) const {
    auto it = headerViews_.find(section);
    return it == headerViews_.end() ? nullptr : it->second;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(int64_t section) const {
    auto it = footerViews_.find(section);
    return it == footerViews_.end() ? nullptr : it->second;
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position,
                                         bool animated) {
    // A pending reload runs first so that the row rects reflect the current data.
    if (needsReload_) reloadData();
    if (!isValid(indexPath)) return;
    CGRect rect = rectForRowAtIndexPath(indexPath);
    double height = bounds().size.height;
    CGPoint offset = contentOffset();
    switch (position) {
        case UITableViewScrollPosition::Top: offset.y = rect.origin.y; break;
        case UITableViewScrollPosition::Middle: offset.y = CGRectGetMidY(rect) - height / 2; break;
        case UITableViewScrollPosition::Bottom: offset.y = CGRectGetMaxY(rect) - height; break;
        // None scrolls the least amount that brings the row fully into view, and a fully visible
        // row stays put. Example: height 400, offset 0, row 440–484 gives offset 84.
        case UITableViewScrollPosition::None:
            if (rect.origin.y < offset.y)
                offset.y = rect.origin.y;
            else if (CGRectGetMaxY(rect) > offset.y + height)
                offset.y = CGRectGetMaxY(rect) - height;
            break;
    }
    // Top, Middle and Bottom can ask for offsets past the content edges; every result goes through
    // clampedContentOffset.
    setContentOffset(clampedContentOffset(offset), animated);
}

// --- Selection and editing --------------------------------------------------------------------------

void UITableView::setAllowsMultipleSelectionDuringEditing(bool allows) {
    allowsMultipleSelectionDuringEditing_ = allows;
    // Visible cells change at once; off-screen rows get the setting when tile places them.
    for (auto& [indexPath, cell] : visibleCells_) cell->setShowsSelectionControl(editing_ && allows);
}

bool UITableView::multipleSelectionActive() const {
    // Editing decides which flag controls whether several rows may be selected.
    return editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
}

void UITableView::applySelection(const NSIndexPath& indexPath, bool selected) {
    if (selected)
        selected_.insert(indexPath);
    else
        selected_.erase(indexPath);
    // Selection is stored even for rows without a cell; tile applies it when the row's cell
    // appears.
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(selected);
}

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                                       UITableViewScrollPosition position) {
    if (!indexPath) {
        // Null deselects every row. The loop runs over a copy because applySelection erases from
        // selected_.
        for (auto selected : std::set<NSIndexPath>(selected_)) applySelection(selected, false);
        return;
    }
    if (needsReload_) reloadData();
    if (!isValid(*indexPath)) return;
    if (!multipleSelectionActive())
        for (auto selected : std::set<NSIndexPath>(selected_))
            if (selected != *indexPath) applySelection(selected, false);
    applySelection(*indexPath, true);
    if (position != UITableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool) { applySelection(indexPath, false); }

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // Returns the smallest selected index path, since selected_ is an ordered set.
    return *selected_.begin();
}

std::vector<NSIndexPath> UITableView::indexPathsForSelectedRows() const {
    return std::vector<NSIndexPath>(selected_.begin(), selected_.end());
}

void UITableView::setEditing(bool editing, bool animated) {
    if (editing_ == editing) return;
    editing_ = editing;
    if (!editing) {
        // Leaving editing clears the whole selection.
        for (auto selected : std::set<NSIndexPath>(selected_)) applySelection(selected, false);
    }
    for (auto& [indexPath, cell] : visibleCells_) {
        cell->setShowsSelectionControl(editing && allowsMultipleSelectionDuringEditing_);
        cell->setEditing(editing, animated);
    }
}

void UITableView::tapRowAtIndexPath(const NSIndexPath& indexPath) {
    if (needsReload_) reloadData();
    if (!isValid(indexPath)) return;
    // While editing, either editing-selection flag allows taps; otherwise allowsSelection_
    // decides.
    if (editing_ ? !(allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_) : !allowsSelection_)
        return;
    auto keepAlive = weak_from_this().lock();
    auto delegate = this->delegate();
    bool multiple = multipleSelectionActive();
    // In multiple selection, a tap on a selected row toggles it off and skips
    // willSelectRowAtIndexPath.
    if (multiple && selected_.count(indexPath)) {
        applySelection(indexPath, false);
        if (delegate) delegate->didDeselectRowAtIndexPath(*this, indexPath);
        return;
    }
    NSIndexPath target = indexPath;
    if (delegate) {
        if (auto answer = delegate->willSelectRowAtIndexPath(*this, indexPath)) {
            // An outer nullopt means the delegate gave no answer. An inner empty value or an
            // invalid row cancels the tap, and any other row replaces the tapped one.
            if (!*answer || !isValid(**answer)) return;
            target = **answer;
        }
    }
    if (!multiple) {
        for (auto previous : std::set<NSIndexPath>(selected_)) {
            // The target stays selected, so tapping it again in single selection only repeats
            // didSelectRowAtIndexPath.
            if (previous == target) continue;
            applySelection(previous, false);
            if (delegate) delegate->didDeselectRowAtIndexPath(*this, previous);
        }
    }
    applySelection(target, true);
    if (delegate) delegate->didSelectRowAtIndexPath(*this, target);
}

// --- Layout -----------------------------------------------------------------------------------------

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // A pending reload does its own metrics and tiling, so the rest of the pass is skipped.
    if (needsReload_) {
        reloadData();
        return;
    }
    // The content size and the table header and footer frames follow the width, so a width change
    // recomputes the metrics; otherwise only tiling runs.
    if (bounds().size.width != metricsWidth_) computeMetrics();
    tile();
}

// Scrolling retiles, so rows entering view get cells and rows leaving view return theirs to the
// reuse queues.
void UITableView::contentOffsetDidChange() { tile(); }
