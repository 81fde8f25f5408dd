/*
 * Exercises the profile endpoints of a running server over loopback HTTP: updateMyInfo's checks on
 * gender and birthday, and the multipart updateMyPicture upload, including where the stored
 * picture is served and which uploads are refused. SetUp logs the demo account in through the
 * store and keeps its token for every request. Each test compares the JSON answer with the account
 * read back from server.users(), so the effect is checked in the store and not only in the reply.
 */
#include <string>
#include <vector>

#include "ServerTestCase.h"
#include "UserStore.h"

using json = nlohmann::json;

namespace {

// A picture body made of these four leading bytes followed by text; a body that starts with other
// text is refused in the refusal test.
const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "demo picture bytes";

// The avatar form in the shape the app sends it.
std::string appForm(const std::string& token, const std::string& file) {
    // The boundary AaB03x must match the one postForm names in its Content-Type. The file part
    // ends with an extra CRLF before the closing delimiter, and the served file keeps it, which is
    // why the served body is expected to be jpeg plus CRLF.
    return "--AaB03x\r\nContent-Disposition: form-data; name=\"accessToken\"\r\n\r\n" + token +
           "\r\n--AaB03x\r\nContent-Disposition: form-data; name=\"deviceId\"\r\n\r\ndevice-1\r\n"
           "--AaB03x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"1.jpg\"\r\n"
           "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
           file + "\r\n\r\n--AaB03x--\r\n";
}

class ProfileEndpointsTest : public ServerTestCase {
protected:
    void SetUp() override {
        ServerTestCase::SetUp();
        token = server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).accessToken;
    }

    json postForm(const std::string& body) const {
        auto result = client().Post(apiPath("app/updateMyPicture"), body, "multipart/form-data; boundary=AaB03x");
        EXPECT_TRUE(result);
        if (!result) return nullptr;
        return json::parse(result->body, nullptr, false);
    }
    DemoUser demoUser() { return *server.users().userWithPhone(UserStore::demoPhone); }

    std::string token;
};

TEST_F(ProfileEndpointsTest, UpdateMyInfoTakesGenderAndBirthdayAsText) {
    struct Case {
        json changes;
        bool accepted;
    };
    // Accepted: gender as the string "0" or the number 1, and a real leap day. Refused: gender
    // "2", 29 February of a non-leap year, and text that is not a date.
    const std::vector<Case> cases = {
        {{{"gender", "0"}}, true},  {{{"birthday", "2000-02-29"}}, true},  {{{"gender", 1}}, true},
        {{{"gender", "2"}}, false}, {{{"birthday", "2001-02-29"}}, false}, {{{"birthday", "请选择"}}, false},
    };
    for (const auto& c : cases) {
        json body = c.changes;
        body["accessToken"] = token;
        body["deviceId"] = "d";
        json answer = postJSON("app/updateMyInfo", body);
        EXPECT_EQ(answer["success"], c.accepted) << c.changes.dump();
        if (c.accepted)
            EXPECT_EQ(answer["data"], true) << c.changes.dump();
        else
            EXPECT_EQ(answer["error"], "ERROR_INVALID_PARAMETERS") << c.changes.dump();
    }
    // Order matters: the last accepted gender is the number 1 and the only accepted birthday is
    // 2000-02-29, so the refused cases left nothing behind.
    EXPECT_EQ(demoUser().gender, 1);
    EXPECT_EQ(demoUser().birthday, "2000-02-29");
}

TEST_F(ProfileEndpointsTest, UploadedPictureBecomesTheAvatarAndIsServed) {
    json answer = postForm(appForm(token, jpeg));
    ASSERT_EQ(answer["success"], true) << answer.dump();
    const std::string address = answer["data"];
    const std::string prefix = "http://127.0.0.1:" + std::to_string(port) + "/uploads/";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    EXPECT_EQ(demoUser().picture, address);
    // Cuts scheme and host off the address: prefix.size() minus the length of "/uploads/" is where
    // that segment starts. For port 8080 the prefix is 30 characters, so substr(21) leaves a path
    // beginning with /uploads/.
    auto served = client().Get(address.substr(prefix.size() - std::string("/uploads/").size()));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(served->body, jpeg + "\r\n");
    // The next login carries the new address.
    EXPECT_EQ(server.users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword).user.pictureURL(""), address);
    EXPECT_EQ(client().Get("/uploads/upload-999.jpg")->status, 404);
}

TEST_F(ProfileEndpointsTest, UploadIsRefusedWithoutSessionOrPicture) {
    const std::string before = demoUser().picture;
    EXPECT_EQ(postForm(appForm("", jpeg))["error"], "ERROR_USER_NOT_AUTHORIZED");
    EXPECT_EQ(postForm(appForm("unknown", jpeg))["error"], "ERROR_USER_NOT_AUTHORIZED");
    EXPECT_EQ(postForm(appForm(token, "GIF89a not a jpeg"))["error"], "ERROR_INVALID_PARAMETERS");
    httplib::MultipartFormDataItems noFile = {{"accessToken", token, "", ""}, {"deviceId", "d", "", ""}};
    auto result = client().Post(apiPath("app/updateMyPicture"), noFile);
    ASSERT_TRUE(result);
    EXPECT_EQ(json::parse(result->body)["error"], "ERROR_INVALID_PARAMETERS");
    EXPECT_EQ(demoUser().picture, before);
}

}  // namespace
