#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "NSIndexPath.h"
#include "UIScrollView.h"
#include "UITableViewCell.h"

class UIColor;
class UINib;
class UITableView;

enum class UITableViewStyle { Plain, Grouped };
enum class UITableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class UITableViewScrollPosition { None, Top, Middle, Bottom };
enum class UITableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Rows and cells of a table. Optional operations return nothing by default ("not implemented").
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual int64_t numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual int64_t numberOfRowsInSection(UITableView&, int64_t section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(UITableView&, int64_t) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(UITableView&, int64_t) { return std::nullopt; }
    virtual std::optional<bool> canEditRowAtIndexPath(UITableView&, const NSIndexPath&) { return std::nullopt; }
    virtual void commitEditingStyle(UITableView&, UITableViewCellEditingStyle, const NSIndexPath&) {}
};

// Heights, header and footer views, selection and display callbacks. Optional operations return
// nothing by default, and the table then uses its own properties.
class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(UITableView&, int64_t) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(UITableView&, int64_t) { return std::nullopt; }
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int64_t) { return nullptr; }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView&, int64_t) { return nullptr; }
    virtual void willDisplayCell(UITableView&, const std::shared_ptr<UITableViewCell>&, const NSIndexPath&) {}
    virtual void didEndDisplayingCell(UITableView&, const std::shared_ptr<UITableViewCell>&, const NSIndexPath&) {}
    // nullopt: not implemented (the row is selected as tapped). A value holding nullopt refuses the tap.
    virtual std::optional<std::optional<NSIndexPath>> willSelectRowAtIndexPath(UITableView&, const NSIndexPath&) {
        return std::nullopt;
    }
    virtual void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
    virtual void didDeselectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
    virtual std::optional<UITableViewCellEditingStyle> editingStyleForRowAtIndexPath(UITableView&, const NSIndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldHighlightRowAtIndexPath(UITableView&, const NSIndexPath&) { return std::nullopt; }
};

// A vertically scrolling list of sections and rows. Only the cells of the visible rows exist; a cell
// scrolled out of view goes back to the reuse queue of its identifier. A table inside another table (as
// its header or footer view, however tall) counts as visible only the part the enclosing tables show, and
// follows their scrolling. Heights are asked per row on every reload. Cells, section header/footer views,
// the table header/footer views and the background view are its subviews; it has no others.
class UITableView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& reuseIdentifier)>;

    struct SectionReload {
        std::vector<int64_t> sections;
        UITableViewRowAnimation animation;
    };
    struct RowChange {
        std::vector<NSIndexPath> indexPaths;
        UITableViewRowAnimation animation;
    };

    explicit UITableView(CGRect frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);
    UITableViewStyle style() const { return style_; }

    void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);
    std::shared_ptr<UITableViewDelegate> delegate() const { return delegate_.lock(); }

    // --- Metrics ----------------------------------------------------------------------------------
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) {
        rowHeight_ = height;
        setNeedsReload();
    }
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
    // Used when the delegate gives no height: plain tables show a header or footer only when the
    // section has a title or view.
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) {
        sectionHeaderHeight_ = height;
        setNeedsReload();
    }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) {
        sectionFooterHeight_ = height;
        setNeedsReload();
    }

    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(UIEdgeInsets insets) { separatorInset_ = insets; }
    std::shared_ptr<UIColor> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::shared_ptr<UIColor> color) { separatorColor_ = std::move(color); }
    UIEdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(UIEdgeInsets margins) { layoutMargins_ = margins; }

    std::shared_ptr<UIView> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);

    // --- Cells ------------------------------------------------------------------------------------
    void registerClass(CellFactory factory, const std::string& reuseIdentifier);
    // The nib's first top-level table cell becomes the cell.
    void registerNib(const std::shared_ptr<UINib>& nib, const std::string& reuseIdentifier);
    // A queued cell (prepared for reuse), else a new one of the registered class or nib, else nullptr.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Same, for a registered identifier (nullptr when none is registered).
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                       const NSIndexPath&);
    // Cells made by registered classes and nibs so far.
    size_t createdCellCount() const { return createdCells_; }

    // --- Data -------------------------------------------------------------------------------------
    // Asks the data source and delegate for everything again and shows the visible rows.
    void reloadData();
    void reloadSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void insertSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();
    const std::vector<SectionReload>& recordedSectionReloads() const { return sectionReloads_; }
    const std::vector<RowChange>& recordedRowReloads() const { return rowReloads_; }
    const std::vector<RowChange>& recordedRowInsertions() const { return rowInsertions_; }
    const std::vector<RowChange>& recordedRowDeletions() const { return rowDeletions_; }
    size_t reloadDataCount() const { return reloadDataCount_; }

    int64_t numberOfSections() const;
    int64_t numberOfRowsInSection(int64_t section) const;

    // --- Geometry ---------------------------------------------------------------------------------
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath) const;
    CGRect rectForHeaderInSection(int64_t section) const;
    CGRect rectForFooterInSection(int64_t section) const;
    CGRect rectForSection(int64_t section) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;
    // The visible cell of the row, else nullptr.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath) const;
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell& cell) const;
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<UIView> headerViewForSection(int64_t section) const;
    std::shared_ptr<UIView> footerViewForSection(int64_t section) const;
    void scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position, bool animated);

    // --- Selection and editing --------------------------------------------------------------------
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool allows);
    // From code: no delegate calls.
    void selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                              UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);
    std::optional<NSIndexPath> indexPathForSelectedRow() const;
    std::vector<NSIndexPath> indexPathsForSelectedRows() const;
    bool isEditing() const { return editing_; }
    // Leaving editing clears the selection.
    virtual void setEditing(bool editing, bool animated = false);

    // A user's tap on a row. Selecting with one selection deselects the previous row (didDeselect) and
    // selects this one (didSelect); with multiple selection (while editing, when allowed) the tap toggles
    // the row and calls didSelect or didDeselect. Rows out of range and refused taps do nothing.
    void tapRowAtIndexPath(const NSIndexPath& indexPath);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    struct SectionMetrics {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double height() const;
    };
    struct Registration {
        CellFactory factory;
        std::shared_ptr<UINib> nib;
    };

    void setNeedsReload();
    void computeMetrics();
    void tile();
    // The part of the bounds the enclosing tables show (all of it when there are none).
    CGRect shownBounds() const;
    // Tables inside the header and footer views show the rows that came into or went out of view.
    void tileEnclosedTables();
    void placeTableHeaderAndFooter();
    void updateSectionViews(double top, double bottom);
    void enqueue(const std::shared_ptr<UITableViewCell>& cell);
    std::shared_ptr<UITableViewCell> makeRegisteredCell(const std::string& identifier);
    double headerHeightFor(int64_t section);
    double footerHeightFor(int64_t section);
    bool isValid(const NSIndexPath& indexPath) const;
    bool multipleSelectionActive() const;
    void applySelection(const NSIndexPath& indexPath, bool selected);
    void shiftSelection(const std::vector<NSIndexPath>& indexPaths, bool inserted);
    // At the end of an update (or of a single insertion or deletion): the rows again, visible ones anew.
    void applyRowChanges();
    void removeAllVisible();

    UITableViewStyle style_;
    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<UIColor> separatorColor_;
    UIEdgeInsets layoutMargins_{8, 15, 8, 15};
    std::shared_ptr<UIView> tableHeaderView_;
    std::shared_ptr<UIView> tableFooterView_;
    std::shared_ptr<UIView> backgroundView_;

    std::map<std::string, Registration> registrations_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> reuseQueues_;
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> visibleCells_;
    std::map<int64_t, std::shared_ptr<UIView>> headerViews_;
    std::map<int64_t, std::shared_ptr<UIView>> footerViews_;
    size_t createdCells_ = 0;

    std::vector<SectionMetrics> sections_;
    double contentHeight_ = 0;
    bool needsReload_ = true;
    bool tiling_ = false;
    double metricsWidth_ = -1;

    std::set<NSIndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool allowsMultipleSelectionDuringEditing_ = false;
    bool editing_ = false;
    int updateDepth_ = 0;
    std::vector<NSIndexPath> pendingInsertions_;

    std::vector<SectionReload> sectionReloads_;
    std::vector<RowChange> rowReloads_;
    std::vector<RowChange> rowInsertions_;
    std::vector<RowChange> rowDeletions_;
    size_t reloadDataCount_ = 0;
};
