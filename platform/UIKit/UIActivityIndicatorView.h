#pragma once
#include <memory>

#include "UIView.h"

class UIColor;

enum class UIActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A spinner: 20 × 20 (37 × 37 large). Hidden while stopped when hidesWhenStopped (the default). While it
// animates its twelve ticks turn once a second: the brightest one steps on to the next every twelfth of a
// second of the main run loop's clock (virtual in tests, so pictures of it stay the same from run to run).
class UIActivityIndicatorView : public UIView {
public:
    static constexpr int kTickCount = 12;
    static constexpr double kTurnSeconds = 1;

    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);
    ~UIActivityIndicatorView() override;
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

    // The brightest tick (0 at the top, counting clockwise) at `seconds` on the main run loop's clock.
    static int leadingTickAt(double seconds);
    // Seconds from `seconds` until the brightest tick steps on.
    static double secondsUntilNextTickAt(double seconds);
    // Whether a spinner animates in a shown window, neither it nor a superview hidden or transparent: the
    // screen then changes every tick.
    static bool isAnyAnimatingOnScreen();

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override { return sizeThatFits({}); }

private:
    UIActivityIndicatorViewStyle style_;
    std::shared_ptr<UIColor> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};
