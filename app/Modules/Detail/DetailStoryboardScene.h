#pragma once
#include <memory>

class UIView;
class UIViewController;

// The "DetailViewController" scene of the storyboard "Main": the screen, and its view builder (the
// detail table with its prototype cells above a 50-point DetailToolBar, both connected to the screen).
std::shared_ptr<UIViewController> makeDetailViewController();
std::shared_ptr<UIView> buildDetailView(const std::shared_ptr<UIViewController>& owner);
