#pragma once
#include <memory>

#include "UIView.h"

class UIColor;

enum class UIActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A spinner: 20 × 20 (37 × 37 large). Hidden while stopped when hidesWhenStopped (the default).
class UIActivityIndicatorView : public UIView {
public:
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);
    static std::shared_ptr<UIActivityIndicatorView> create(
        UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    std::shared_ptr<UIColor> color() const { return color_; }
    void setColor(std::shared_ptr<UIColor> color) { color_ = std::move(color); }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override { return sizeThatFits({}); }

private:
    UIActivityIndicatorViewStyle style_;
    std::shared_ptr<UIColor> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};
