#pragma once
#include <memory>
#include <string>

#include "UIView.h"

class UILabel;
class UIImageView;

enum class UITableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class UITableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class UITableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class UITableViewCellEditingStyle { None, Delete, Insert };

// A row of a table. Its content goes into contentView; the text label, detail label and image view are
// created on first access (the default style has no detail label) and laid out per style.
class UITableViewCell : public UIView {
public:
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                             std::string reuseIdentifier = "");

    UITableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }

    std::shared_ptr<UIView> contentView() const { return contentView_; }
    std::shared_ptr<UILabel> textLabel();
    // nullptr for the default style.
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();

    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view) { selectedBackgroundView_ = std::move(view); }

    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }
    UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    std::shared_ptr<UIView> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<UIView> view);

    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(UIEdgeInsets insets) {
        separatorInset_ = insets;
        setNeedsLayout();
    }
    UIEdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(UIEdgeInsets margins) {
        layoutMargins_ = margins;
        setNeedsLayout();
    }
    bool preservesSuperviewLayoutMargins() const { return preservesSuperviewLayoutMargins_; }
    void setPreservesSuperviewLayoutMargins(bool value) { preservesSuperviewLayoutMargins_ = value; }
    // Indentation of the content from the cell's leading edge (the editing control, when editing).
    double indentationWidth() const { return indentationWidth_; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // Whether the editing control shows a selection mark (tables editing with multiple selection).
    bool showsSelectionControl() const { return showsSelectionControl_; }
    void setShowsSelectionControl(bool shows) {
        showsSelectionControl_ = shows;
        setNeedsLayout();
    }

    // Called when the table takes the cell from its reuse queue. Resets selection, highlight and
    // editing state; subclasses call the base first.
    virtual void prepareForReuse();

    void layoutSubviews() override;

    // Width of the accessory area at the trailing edge.
    double accessoryWidth() const;
    // Where the accessory type's mark (the disclosure indicator's chevron, the checkmark) is drawn, in the
    // cell's coordinates; empty when none shows (no type, an accessory view, or editing).
    CGRect accessoryMarkRect() const;

private:
    void layoutLabels(CGRect content);

    UITableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UILabel> detailTextLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    std::shared_ptr<UIView> accessoryView_;
    UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
    UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    UIEdgeInsets layoutMargins_{8, 15, 8, 15};
    bool preservesSuperviewLayoutMargins_ = false;
    double indentationWidth_ = 0;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool showsSelectionControl_ = false;
};
