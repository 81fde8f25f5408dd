/*
 * Defines the transitions whose destinations live in Common: text screens filled from bundle text
 * files and the web screen, plus the helpers they share. Each builds its destination, sets its
 * inputs and hands it to push. push silently drops it when `vc`, its navigation controller or the
 * destination is missing.
 */
#include "PageJumpManager.h"

#include "Foundation/NSFileManager.h"
#include "Foundation/PercentEncoding.h"
#include "TextViewController.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIStoryboard.h"
#include "WebViewController.h"

namespace {

// The bundle texts are a few pages; anything far larger is not one of them.
constexpr uint64_t kMaximumBundleTextBytes = 4 * 1024 * 1024;

}  // namespace

void PageJumpManager::goToTextView(UIViewController* vc, const std::string& title, const std::string& text) {
    auto destination = std::make_shared<TextViewController>();
    destination->setTitle(title);
    destination->setText(text);
    push(vc, destination);
}

void PageJumpManager::goToDonateAgreement(UIViewController* vc) {
    // A missing or unreadable resource gives an empty string, so the screen then opens with its
    // title and no text.
    goToTextView(vc, "捐助声明", bundleText("DonateAgreement"));
}

void PageJumpManager::goToEula(UIViewController* vc) { goToTextView(vc, "Carivo网用户条款", bundleText("Eula")); }

void PageJumpManager::goToWeb(UIViewController* vc, const std::string& urlString) {
    auto destination = std::make_shared<WebViewController>();
    destination->setUrlString(urlString);
    push(vc, destination);
}

// A null `vc` short-circuits before navigationController() is called.
bool PageJumpManager::canPush(UIViewController* vc) { return vc != nullptr && vc->navigationController() != nullptr; }

void PageJumpManager::push(UIViewController* vc, const std::shared_ptr<UIViewController>& destination) {
    // A null destination, such as a scene the storyboard could not make, is dropped as silently as
    // a missing navigation controller.
    if (!canPush(vc) || !destination) return;
    vc->navigationController()->pushViewController(destination, true);
}

std::shared_ptr<UIViewController> PageJumpManager::instantiateMainStoryboardScene(const std::string& identifier) {
    auto storyboard = UIStoryboard::storyboardWithName("Main");
    // No "Main" storyboard gives nullptr, which mainStoryboardScene passes on and
    // pushMainStoryboardScene then ignores.
    return storyboard ? storyboard->instantiateViewControllerWithIdentifier(identifier) : nullptr;
}

std::string PageJumpManager::bundleText(const std::string& name) {
    // An absent resource becomes the empty path, treated the same as a missing file.
    std::string path = NSBundle::mainBundle()->pathForResource(name, "txt").value_or("");
    if (path.empty()) return "";
    // The read is limited to kMaximumBundleTextBytes (4 MiB).
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path, kMaximumBundleTextBytes);
    // Failing to read and failing the UTF-8 check both give the empty string, the same result as a
    // missing resource.
    if (!bytes || !isValidUTF8(*bytes)) return "";
    return *bytes;
}
