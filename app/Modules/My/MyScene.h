#pragma once
#include <memory>

class UIView;
class UIViewController;

// The "MyViewController" scene of the storyboard "Main": the user centre screen, and its view builder (a
// grouped table filling the view, with the prototype cells "MyLoginCell", "MyUserInfoCell" and
// "MyCommonCell", connected to the screen).
namespace MyScene {

std::shared_ptr<UIViewController> makeController();
std::shared_ptr<UIView> makeView(const std::shared_ptr<UIViewController>& owner);

}  // namespace MyScene
