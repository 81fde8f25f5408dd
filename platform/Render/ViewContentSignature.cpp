/*
 * Reduces everything that affects how a view tree draws to one 64-bit hash, together with the
 * images the tree refers to, so equal signatures stand for drawing alike. `addTree` walks the
 * views depth-first. Each view contributes its type, visibility, geometry, layer style and
 * kind-specific content, and each subview's placement comes just before that subview's own tree.
 * Every value goes through `Hasher`, which mixes it into `signature.hash` in the order given. The
 * kept images keep each hashed image address occupied while the signature lives, so another image
 * cannot take that address.
 */
#include "ViewContentSignature.h"

#include <cstring>
#include <string>
#include <typeinfo>

#include "Foundation/NSRunLoop.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/TextMeasurer.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"
#include "UIKit/WebPageView.h"

namespace {

// All adds mix into the signature they were built with. The same values in another order usually
// give another hash.
class Hasher {
public:
    explicit Hasher(ViewContentSignature& signature) : signature_(signature) {}

    void add(uint64_t value) {
        uint64_t& h = signature_.hash;
        // Mixes shifted copies of the running hash with the value, then multiplies, so each step
        // depends on everything mixed in before it.
        h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    }
    // False and true map to two distinct nonzero words.
    void add(bool value) { add(static_cast<uint64_t>(value ? 1 : 2)); }
    // Negative ints are sign-extended through int64_t, so they map to distinct 64-bit values.
    void add(int value) { add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
    void add(double value) {
        uint64_t bits = 0;
        value = value == 0 ? 0 : value;  // -0 and 0 draw alike
        // Hashes the exact bit pattern: equal doubles other than ±0 match, and NaNs with different
        // payloads do not.
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    void add(const std::string& text) {
        // The length is mixed in as well as std::hash of the contents.
        add(static_cast<uint64_t>(text.size()));
        add(static_cast<uint64_t>(std::hash<std::string>{}(text)));
    }
    // Hashes identity only; what the pointee holds is not looked at.
    void add(const void* pointer) { add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer))); }
    void add(CGPoint point) {
        add(point.x);
        add(point.y);
    }
    void add(CGSize size) {
        add(size.width);
        add(size.height);
    }
    void add(CGRect rect) {
        add(rect.origin);
        add(rect.size);
    }
    // The presence flag comes first so a null color can never collide with a color's components.
    void add(const std::shared_ptr<UIColor>& color) {
        add(color != nullptr);
        if (!color) return;
        add(color->red());
        add(color->green());
        add(color->blue());
        add(color->alpha());
    }
    void add(const std::shared_ptr<UIFont>& font) {
        add(font != nullptr);
        if (!font) return;
        add(font->familyName());
        add(font->pointSize());
        add(font->isBold());
    }
    void add(const std::shared_ptr<UIImage>& image) {
        // An image counts by address: replacing it with another object changes the signature, but
        // changing the same object in place does not.
        add(image.get());
        if (image) signature_.images.push_back(image);
    }
    void add(const std::vector<StyledRun>& runs) {
        // The count comes first so the same texts split into runs differently still hash
        // differently.
        add(static_cast<uint64_t>(runs.size()));
        for (const auto& run : runs) {
            add(run.text);
            add(run.font);
            add(run.color);
        }
    }
    // Enums go through int so every enum type shares the int overload.
    template <typename Enum>
    void addEnum(Enum value) {
        add(static_cast<int>(value));
    }

private:
    ViewContentSignature& signature_;
};

// Covers everything the label's text layout and colour depend on.
void addLabel(Hasher& hasher, const UILabel& label) {
    hasher.add(label.styledRuns());
    hasher.add(label.textColor());
    hasher.add(label.isHighlighted());
    hasher.add(label.highlightedTextColor());
    hasher.add(label.isEnabled());
    hasher.addEnum(label.textAlignment());
    hasher.add(label.numberOfLines());
    hasher.addEnum(label.lineBreakMode());
    hasher.add(label.lineSpacing());
    hasher.add(label.adjustsFontSizeToFitWidth());
    hasher.add(label.preferredMaxLayoutWidth());
}

void addTextField(Hasher& hasher, const UITextField& field) {
    CGRect bounds = field.bounds();
    hasher.add(field.background());
    hasher.add(field.text());
    hasher.add(field.displayedText());
    hasher.add(field.placeholder());
    // The attributed placeholder's runs are resolved with the field's own font.
    if (auto attributed = field.attributedPlaceholder()) hasher.add(attributed->styledRuns(field.font()));
    hasher.add(field.isEditing());
    hasher.add(field.editingTextScroll());
    hasher.add(field.font());
    hasher.add(field.textColor());
    hasher.addEnum(field.textAlignment());
    // The rects are computed from the current bounds, so they also track a change of bounds.
    hasher.add(field.textRectForBounds(bounds));
    hasher.add(field.editingRectForBounds(bounds));
    hasher.add(field.placeholderRectForBounds(bounds));
}

void addTextView(Hasher& hasher, const UITextView& view) {
    hasher.add(view.text());
    hasher.add(view.font());
    hasher.add(view.textColor());
    hasher.addEnum(view.textAlignment());
    hasher.add(view.contentSize());
    UIEdgeInsets inset = view.textContainerInset();
    // The four insets are packed into a CGRect only to reuse its four-double add, in the order
    // left, top, right, bottom.
    hasher.add(CGRectMake(inset.left, inset.top, inset.right, inset.bottom));
}

// Only the first kind that matches adds content, and a view matching no kind adds none here.
void addOwnContent(Hasher& hasher, const UIView& view) {
    if (auto* label = dynamic_cast<const UILabel*>(&view)) return addLabel(hasher, *label);
    if (auto* imageView = dynamic_cast<const UIImageView*>(&view)) return hasher.add(imageView->displayedImage());
    if (auto* button = dynamic_cast<const UIButton*>(&view)) {
        hasher.add(button->currentBackgroundImage());
        hasher.add(button->backgroundRectForBounds(view.bounds()));
        hasher.add(!button->isEnabled() && button->adjustsImageWhenDisabled());  // its image drawn dimmed
        return;
    }
    if (auto* field = dynamic_cast<const UITextField*>(&view)) return addTextField(hasher, *field);
    if (auto* textView = dynamic_cast<const UITextView*>(&view)) return addTextView(hasher, *textView);
    // A web page counts only by its draw revision.
    if (auto* page = dynamic_cast<const WebPageView*>(&view)) return hasher.add(page->drawRevision());
    // While animating, the current tick is mixed in, so the signature changes at every tick and
    // the picture is redrawn.
    if (auto* spinner = dynamic_cast<const UIActivityIndicatorView*>(&view)) {
        hasher.add(spinner->isAnimating());
        hasher.add(spinner->color());
        if (spinner->isAnimating())
            hasher.add(UIActivityIndicatorView::leadingTickAt(NSRunLoop::main().now()));  // it turns
    }
}

// A table cell's selection mark while its table edits with multiple selection, and its accessory's mark.
void addCellMarks(Hasher& hasher, const UITableViewCell& cell) {
    // The selection and accessory marks, hashed after the cell's subviews.
    hasher.addEnum(cell.accessoryType());
    hasher.add(cell.accessoryMarkRect());
    hasher.add(cell.isEditing());
    hasher.add(cell.showsSelectionControl());
    hasher.add(cell.indentationWidth());
    hasher.add(cell.isSelected());
    hasher.add(cell.tintColor());
}

void addPlacement(Hasher& hasher, const UIView& view) {
    hasher.add(view.center());
    CGAffineTransform t = view.transform();
    // All six components of the affine transform count, not only its translation.
    for (double value : {t.a, t.b, t.c, t.d, t.tx, t.ty}) hasher.add(value);
}

void addTree(Hasher& hasher, const UIView& view) {
    // The dynamic type counts, so swapping in a view of another class changes the signature even
    // when every other value matches.
    hasher.add(static_cast<uint64_t>(typeid(view).hash_code()));
    hasher.add(view.isHidden());
    hasher.add(view.alpha());
    // A hidden view, or one with alpha below 0.01, stops here: changes to its content or subviews
    // leave the signature unchanged.
    if (view.isHidden() || view.alpha() < 0.01) return;
    hasher.add(view.bounds());
    hasher.add(view.backgroundColor());
    const auto& layer = view.layer();
    hasher.add(layer.cornerRadius);
    hasher.add(layer.borderWidth);
    hasher.add(layer.borderColor);
    hasher.add(view.clipsToBounds());
    hasher.addEnum(view.contentMode());
    hasher.add(view.contentOffsetForRendering());
    addOwnContent(hasher, view);
    // The subview count comes before the loop, so moving a view from one level to another changes
    // the hash.
    hasher.add(static_cast<uint64_t>(view.subviews().size()));
    for (const auto& subview : view.subviews()) {
        // A view's own centre and transform count only where it is a subview, so moving the root
        // view leaves its signature unchanged.
        addPlacement(hasher, *subview);
        addTree(hasher, *subview);
    }
    if (auto* cell = dynamic_cast<const UITableViewCell*>(&view)) addCellMarks(hasher, *cell);
}

}  // namespace

ViewContentSignature ViewContentSignature::of(const UIView& view) {
    ViewContentSignature signature;
    Hasher hasher(signature);
    // The shared text measurer's address is mixed in first, so replacing the measurer changes
    // every signature.
    hasher.add(static_cast<const void*>(TextMeasurer::shared().get()));
    addTree(hasher, view);
    return signature;
}
