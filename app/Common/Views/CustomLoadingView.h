#pragma once
#include <memory>
#include <string>

#include "UIKit/UIView.h"

class UIActivityIndicatorView;
class UILabel;

// The small modal progress box: a dark rounded square with a spinner and a caption ("加载中..." unless
// setLoadingText named another for the next box). Driven through the class operations; at most one box
// per host view, found by its tag.
class CustomLoadingView : public UIView {
public:
    static constexpr int64_t kHostedViewTag = 5046;
    static constexpr int64_t kBoxTag = 100;
    static constexpr double kBoxSide = 90;
    static inline const std::string kDefaultLoadingText = "加载中...";

    explicit CustomLoadingView(CGRect frame = CGRectZero);

    std::shared_ptr<UIActivityIndicatorView> indicator() const { return indicator_; }
    std::shared_ptr<UILabel> label() const { return label_; }
    void startLoading();

    // The caption of the next box; every hide puts the default back.
    static void setLoadingText(const std::string& text);
    static const std::string& loadingText();

    static void showLoadingViewAddToView(const std::shared_ptr<UIView>& host);
    static void showLoadingViewAddToView(const std::shared_ptr<UIView>& host, CGPoint center);
    static void showLoadingViewAddToView(const std::shared_ptr<UIView>& host, bool coverFlag);
    // A centre with a zero coordinate counts as none: the box is then centred in the host. With the
    // cover, a transparent view over the whole host holds the box and takes every touch on the host.
    static void showLoadingViewAddToView(const std::shared_ptr<UIView>& host, CGPoint center, bool coverFlag);
    static void hideLoadingViewForView(const std::shared_ptr<UIView>& host);

private:
    std::shared_ptr<UIActivityIndicatorView> indicator_;
    std::shared_ptr<UILabel> label_;
};
