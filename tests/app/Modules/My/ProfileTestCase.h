#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSNotificationCenter.h"
#include "Modules/My/UserInfoUpdateViewController.h"
#include "UserStore.h"
#include "app/ScreenTestCase.h"

// The demo user signed in (on the server and in the stored profile) and the profile screen pushed on the
// test navigation stack. Counts the two profile notifications.
class ProfileTestCase : public ScreenTestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the profile texts the way a login does, with the session of the demo user.
    void signIn(const std::string& gender = "男", const std::string& brithday = "1990-05-20",
                const std::string& picture = "");
    void openProfile();

    // The right-hand text of a text row (1 nickname, 2 gender, 3 birthday) as the table shows it.
    std::string rowValue(int64_t row) const;
    void tapRow(int64_t row);
    // The server's record of the demo user.
    DemoUser demoUser() const;

    std::string accessToken;
    std::shared_ptr<UserInfoUpdateViewController> profile;
    int faceNotifications = 0;
    int nicknameNotifications = 0;

private:
    std::vector<std::shared_ptr<NSObject>> observers_;
};
