#pragma once
#include <memory>

#include "Foundation/NSObject.h"
#include "UIKit/CGGeometry.h"

class UIScrollView;
class UIViewController;

// Base of the account screens' views managers: builds a form into its screen's view, in a scroll view
// filling the screen (AccountForm::addScrollView). A subclass creates its views in the scroll view and
// lays them out. The screen owns the manager through a shared_ptr and outlives it.
class AccountFormViews : public NSObject {
public:
    // Adds the scroll view, creates the views and lays everything out. Called once.
    void buildViews();

    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }

protected:
    explicit AccountFormViews(UIViewController& screen) : screen_(screen) {}

    virtual void createViews() = 0;
    virtual void layoutViews() = 0;
    // The size of the screen's view.
    CGSize screenSize() const;

private:
    UIViewController& screen_;
    std::shared_ptr<UIScrollView> scrollView_;
};
