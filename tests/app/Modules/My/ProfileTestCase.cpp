/*
 * Implements the fixture for the profile screen. SetUp registers two notification observers, one
 * bumping faceNotifications and one bumping nicknameNotifications. signIn logs the demo user in on
 * the test server and copies that session, plus the chosen gender, birthday and picture, into the
 * shared user manager. openProfile then pushes the profile screen and keeps it in profile, where
 * the row helpers read or tap it. Both SetUp and TearDown reset the image picker, so a pick made
 * in one test never reaches the next.
 */
#include "app/Modules/My/ProfileTestCase.h"

#include "Common/AppNotifications.h"
#include "Common/PageJumpManager.h"
#include "Common/UserManager.h"
#include "Common/XPMessageManager.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UILabel.h"

void ProfileTestCase::SetUp() {
    ScreenTestCase::SetUp();
    UIImagePickerController::resetForTesting();
    auto& center = NSNotificationCenter::defaultCenter();
    // The observer objects are held in observers_ for the whole test. The lambdas capture this,
    // and TearDown clears these objects before anything else.
    observers_.push_back(center.addObserverForName(AppNotifications::userFaceImageChangeNotification(), nullptr,
                                                   [this](const NSNotification&) { ++faceNotifications; }));
    observers_.push_back(center.addObserverForName(AppNotifications::userNickNameChangeNotification(), nullptr,
                                                   [this](const NSNotification&) { ++nicknameNotifications; }));
}

void ProfileTestCase::TearDown() {
    observers_.clear();
    profile.reset();
    UIImagePickerController::resetForTesting();
    ScreenTestCase::TearDown();
}

void ProfileTestCase::signIn(const std::string& gender, const std::string& brithday, const std::string& picture) {
    // A real password login gives a token the server accepts. The profile texts below are then set
    // directly, so each test picks its own starting gender, birthday and picture.
    auto outcome = server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword);
    ASSERT_TRUE(outcome.error.empty());
    accessToken = outcome.accessToken;
    auto user = UserManager::defaultManager();
    user->setAccessToken(accessToken);
    user->setName(outcome.user.name);
    user->setPhone(outcome.user.phone);
    user->setPicture(picture);
    user->setGender(gender);
    user->setBrithday(brithday);
}

void ProfileTestCase::openProfile() {
    PageJumpManager::goToUserInfoUpdate(root.get());
    host->settle();
    profile = std::dynamic_pointer_cast<UserInfoUpdateViewController>(navigation->topViewController());
    ASSERT_TRUE(profile);
}

std::string ProfileTestCase::rowValue(int64_t row) const {
    auto cell = profile->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    // A missing cell, or a cell without a detail label, gives the marker "<no row>". A failed
    // comparison then shows that marker instead of crashing.
    if (!cell || !cell->detailTextLabel()) return "<no row>";
    return cell->detailTextLabel()->text();
}

void ProfileTestCase::tapRow(int64_t row) {
    host->selectRow(profile->tableView(), NSIndexPath::indexPathForRow(row, 0));
    host->settle();
}

// Dereferences the lookup without a check, so the demo phone must exist in the server's user
// store.
DemoUser ProfileTestCase::demoUser() const { return *server->users().userWithPhone(UserStore::demoPhone); }
