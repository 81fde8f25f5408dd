/*
 * Covers avatar upload at three levels. The first tests exercise UpdateUserFaceRequest directly:
 * its hand-built multipart form, Content-Length header, refusals of values that would break the
 * form, and failure paths. AvatarRequestTest sends requests whose callbacks fill an Outcome. The
 * screen tests sign in and open the profile, then go from the action sheet through the image
 * picker and crop to the upload, the stored address and the rebuilt avatar row. They decode the
 * file part the scripted platform received. The last test checks how UpdateMyFaceModel reads the
 * platform's answer.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/CommonParamManager.h"
#include "Common/Request/ApiPaths.h"
#include "Common/Request/UpdateMyFaceModel.h"
#include "Common/Request/UpdateUserFaceRequest.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Common/Views/XPImageView.h"
#include "Modules/My/ChangeUserFaceCell.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageCropView.h"
#include "UIKit/UIImagePickerController.h"
#include "app/Modules/My/ProfileTestCase.h"
#include "support/AppTestCase.h"

namespace {

// The line break that ends the file part's content as the platform parses it.
const std::string kCRLF = "\r\n";

// The form as the platform reads it, written out by hand.
std::string expectedBody(const std::string& token, const std::string& deviceId, const std::string& jpeg) {
    // The boundary is AaB03x. Each part is a delimiter line, its header lines, a blank line, the
    // value and a CRLF. The close adds one more CRLF before "--AaB03x--". Apart from the three
    // values, this text is 281 bytes, which the length checks below rely on.
    return "--AaB03x\r\n"
           "Content-Disposition: form-data; name=\"accessToken\"\r\n"
           "\r\n" +
           token +
           "\r\n"
           "--AaB03x\r\n"
           "Content-Disposition: form-data; name=\"deviceId\"\r\n"
           "\r\n" +
           deviceId +
           "\r\n"
           "--AaB03x\r\n"
           "Content-Disposition: form-data; name=\"file\"; filename=\"1.jpg\"\r\n"
           "Content-Type: image/jpeg\r\n"
           "Content-Transfer-Encoding: binary\r\n"
           "\r\n" +
           jpeg +
           "\r\n"
           "\r\n--AaB03x--\r\n";
}

// A picture of one colour, `width` × `height` pixels.
std::shared_ptr<UIImage> solidPicture(int width, int height, uint32_t argb = 0xFF3366CC) {
    // width and height are widened to size_t before multiplying, so the pixel count is computed in
    // size_t and not in int.
    return std::make_shared<UIImage>(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
}

// Opens the request-building hook the request layer calls at send time.
class InspectableFaceRequest : public UpdateUserFaceRequest {
public:
    using UpdateUserFaceRequest::UpdateUserFaceRequest;
    std::shared_ptr<NSMutableURLRequest> build() {
        // Passes a page parameter and a JSON body with a different accessToken and a name, so the
        // test can show that the built body ignores both.
        return newRequest(path(), {{"page", "1"}}, JSON{{"accessToken", "other"}, {"name", "x"}});
    }
};

struct Outcome {
    std::optional<JSON> answer;
    std::optional<NSError> error;
    // True once either callback has filled its field.
    bool done() const { return answer || error; }
};

class AvatarRequestTest : public AppTestCase {
protected:
    // Sends for real, with callbacks that record the answer or the error in the local outcome, and
    // waits until one of them fires.
    Outcome send(const std::shared_ptr<UIImage>& image) {
        Outcome outcome;
        auto request = std::make_shared<UpdateUserFaceRequest>(image);
        request->setSuccessCallBack([&outcome](const JSON& answer) { outcome.answer = answer; });
        request->setFailureCallBack([&outcome](const NSError& error) { outcome.error = error; });
        request->sendRequest();
        EXPECT_TRUE(waitFor([&] { return outcome.done(); }));
        return outcome;
    }
};

TEST_F(AvatarRequestTest, BodyHasThreePartsWithTheFixedLengthRule) {
    const std::string jpeg(1000, 'J');
    auto body = UpdateUserFaceRequest::multipartBody("T", "D", jpeg);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, expectedBody("T", "D", jpeg));
    // 1283 = 281 fixed bytes + 1 for "T" + 1 for "D" + 1000 for the picture.
    EXPECT_EQ(body->size(), 1283u);
    EXPECT_EQ(body->size(), 281 + 1 + 1 + jpeg.size());
    // An empty token still sends its part: the header line, two line breaks, the next delimiter.
    auto empty = UpdateUserFaceRequest::multipartBody("", "D", jpeg);
    ASSERT_TRUE(empty);
    EXPECT_NE(empty->find("name=\"accessToken\"\r\n\r\n\r\n--AaB03x\r\n"), std::string::npos);
}

TEST_F(AvatarRequestTest, RequestForASmallPictureIsBuiltByteForByte) {
    UserManager::defaultManager()->setAccessToken("token-1");
    auto picture = solidPicture(4, 3);
    // The expected JPEG comes from the same 4 × 3 picture at quality 1.0.
    const std::string jpeg = *UIImageJPEGRepresentation(picture, 1.0);
    const std::string deviceId = CommonParamManager::defaultManager()->deviceId();

    auto request = std::make_shared<InspectableFaceRequest>(picture)->build();
    ASSERT_TRUE(request);
    // Both the URL and the body are built from the stored token and device id, whatever the
    // request layer passes in.
    EXPECT_EQ(request->URL()->absoluteString(), apiBaseURLString() + "app/updateMyPicture");
    EXPECT_EQ(request->HTTPMethod(), "POST");
    ASSERT_TRUE(request->HTTPBody());
    // Whatever parameters the layer passes, the body is the three parts only.
    EXPECT_EQ(*request->HTTPBody(), expectedBody("token-1", deviceId, jpeg));
    const std::map<std::string, std::string> headers = request->allHTTPHeaderFields();
    EXPECT_EQ(headers, (std::map<std::string, std::string>{
                           {"Content-Length", std::to_string(281 + 7 + deviceId.size() + jpeg.size())},
                           {"Content-Type", "multipart/form-data; boundary=AaB03x"}}));
    // Requests time out after 60 seconds and ignore locally cached data.
    EXPECT_DOUBLE_EQ(request->timeoutInterval(), 60);
    EXPECT_EQ(request->cachePolicy(), NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
}

TEST_F(AvatarRequestTest, ValuesThatWouldBreakTheFormAreRefused) {
    const std::string jpeg = "\xFF\xD8\xFF-picture";
    struct Case {
        const char* label;
        std::string token;
        std::string deviceId;
        std::string jpeg;
    };
    const std::vector<Case> cases = {
        {"CR in token", "to\rken", "D", jpeg},
        {"LF in token", "to\nken", "D", jpeg},
        {"CR LF in device id", "T", "dev\r\nice", jpeg},
        {"delimiter in token", "x--AaB03x", "D", jpeg},
        {"delimiter in device id", "T", "--AaB03x--", jpeg},
        {"delimiter in picture", "T", "D", jpeg + "\r\n--AaB03x\r\nContent-Disposition: form-data; name=\"x\""},
    };
    // A CR or LF in a text field, or the full delimiter "--AaB03x" anywhere, including inside the
    // picture bytes, yields no body.
    for (const auto& c : cases)
        EXPECT_FALSE(UpdateUserFaceRequest::multipartBody(c.token, c.deviceId, c.jpeg)) << c.label;
    // Lookalikes of the delimiter are fine.
    EXPECT_TRUE(UpdateUserFaceRequest::multipartBody("--AaB03", "AaB03x", jpeg + "-AaB03x"));
}

// A token with a line break is refused before sending. The failure callback gets domain "url
// error" and code 1000, and the platform records no request.
TEST_F(AvatarRequestTest, RefusedTokenTakesTheUrlErrorPathAndSendsNothing) {
    UserManager::defaultManager()->setAccessToken("token\nX-Injected: 1");
    Outcome outcome = send(solidPicture(4, 4));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "url error");
    EXPECT_EQ(outcome.error->code, 1000);
    EXPECT_TRUE(server->requestsTo("app/updateMyPicture").empty());
}

TEST_F(AvatarRequestTest, PictureWithoutJpegDataFailsInsteadOfSendingABareRequest) {
    UserManager::defaultManager()->setAccessToken("token-1");
    // A 0 × 0 picture has no JPEG data, so the failure comes with domain "request error" and
    // nothing is sent.
    Outcome outcome = send(std::make_shared<UIImage>(0, 0, std::vector<uint32_t>{}));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "request error");
    EXPECT_TRUE(server->requestsTo("app/updateMyPicture").empty());
}

TEST_F(AvatarRequestTest, PlatformReadsTheFormAndServesThePictureBack) {
    // A real login gives a token the platform accepts, so it parses the form, stores the file and
    // returns its address.
    auto login = server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword);
    UserManager::defaultManager()->setAccessToken(login.accessToken);
    auto picture = solidPicture(8, 8);
    Outcome outcome = send(picture);
    ASSERT_TRUE(outcome.answer);
    UpdateMyFaceModel model;
    ASSERT_TRUE(model.parseWithJsonObject(*outcome.answer));
    EXPECT_TRUE(model.success.boolValue());
    // The answer's data must start with the platform's /uploads/ address.
    EXPECT_EQ(model.data.rfind(server->baseURL() + "/uploads/", 0), 0u) << model.data;

    auto received = server->requestsTo("app/updateMyPicture");
    ASSERT_EQ(received.size(), 1u);
    const auto& parts = received[0].formParts;
    EXPECT_EQ(parts.at("accessToken").content, login.accessToken);
    EXPECT_EQ(parts.at("deviceId").content, CommonParamManager::defaultManager()->deviceId());
    EXPECT_EQ(parts.at("file").filename, "1.jpg");
    EXPECT_EQ(parts.at("file").contentType, "image/jpeg");
    // The line break before the closing delimiter belongs to the file part.
    EXPECT_EQ(parts.at("file").content, *UIImageJPEGRepresentation(picture, 1.0) + kCRLF);
    // The same length rule with real values: 281 + token + device id + JPEG.
    const size_t length = 281 + login.accessToken.size() + CommonParamManager::defaultManager()->deviceId().size() +
                          UIImageJPEGRepresentation(picture, 1.0)->size();
    EXPECT_EQ(received[0].header("Content-Length"), std::to_string(length));
    // The platform also records the new address on the user.
    EXPECT_EQ(server->users().userWithPhone(UserStore::demoPhone)->picture, model.data);
}

// --- The avatar row of the profile screen ----------------------------------------------------------------

// 300 × 200 pixels: red bands 50 pixels wide at both ends, blue between them (the centred square).
std::shared_ptr<UIImage> bandedPicture() {
    // 300 × 200 pixels. Columns 50 through 249 form the centred 200 × 200 square and are all blue,
    // so a centred square crop contains no red.
    std::vector<uint32_t> pixels(300 * 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x)
            pixels[static_cast<size_t>(y) * 300 + x] = (x < 50 || x >= 250) ? 0xFFFF0000 : 0xFF0000FF;
    }
    return std::make_shared<UIImage>(300, 200, std::move(pixels));
}

class AvatarScreenTest : public ProfileTestCase {
protected:
    void SetUp() override {
        ProfileTestCase::SetUp();
        // Every screen test starts signed in, with the profile already open.
        signIn();
        openProfile();
    }

    std::shared_ptr<UIImagePickerController> presentedPicker() const {
        return std::dynamic_pointer_cast<UIImagePickerController>(navigation->presentedViewController());
    }
    // Taps the avatar row and the sheet's button.
    std::shared_ptr<UIImagePickerController> openPicker(int64_t button = 1) {
        tapRow(UserInfoUpdateViewController::FaceRow);
        auto sheet = UIActionSheet::topSheet();
        if (!sheet || !host->tapPresentedButton(sheet->buttonTitleAtIndex(button))) return nullptr;
        return presentedPicker();
    }
    // The file of the one upload the platform received, decoded.
    std::shared_ptr<UIImage> uploadedPicture() const {
        auto received = server->requestsTo("app/updateMyPicture");
        if (received.size() != 1 || !received[0].formParts.count("file")) return nullptr;
        return UIImage::imageWithData(received[0].formParts.at("file").content);
    }
    // The loading box is found by its hosting tag inside the profile view.
    bool loadingBoxShown() const { return profile->view()->viewWithTag(CustomLoadingView::kHostedViewTag) != nullptr; }
    // The avatar cell is row 0 of section 0. Its image view is null if that cell is not a
    // ChangeUserFaceCell.
    std::shared_ptr<XPImageView> faceView() const {
        auto cell = std::dynamic_pointer_cast<ChangeUserFaceCell>(
            profile->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
        return cell ? cell->faceV() : nullptr;
    }
};

TEST_F(AvatarScreenTest, SheetOffersCameraLibraryAndAPlainCancel) {
    tapRow(UserInfoUpdateViewController::FaceRow);
    auto sheet = UIActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet, profile->faceImgActionSheet());
    EXPECT_EQ(sheet->title(), "选取图片");
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"拍照", "从手机相册选择", "取消"}));
    // The cancel entry is an ordinary third button: cancelButtonIndex is -1. Tapping it closes the
    // sheet, presents nothing and shows no toast.
    EXPECT_EQ(sheet->cancelButtonIndex(), -1);
    ASSERT_TRUE(host->tapPresentedButton("取消"));
    EXPECT_FALSE(UIActionSheet::topSheet());
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(AvatarScreenTest, UnavailableSourceShowsItsToastAndNoPicker) {
    struct Case {
        UIImagePickerControllerSourceType source;
        int64_t button;
        const char* toast;
    };
    for (const Case& c : {Case{UIImagePickerControllerSourceType::Camera, 0, "您的设备不支持拍照"},
                          Case{UIImagePickerControllerSourceType::PhotoLibrary, 1, "找不到相册"}}) {
        // Each source is switched off only for its own case and switched back on afterwards, so
        // the next case starts with both available.
        UIImagePickerController::setSourceTypeAvailable(c.source, false);
        EXPECT_FALSE(openPicker(c.button)) << c.toast;
        EXPECT_EQ(lastToast(), c.toast);
        UIImagePickerController::setSourceTypeAvailable(c.source, true);
    }
}

TEST_F(AvatarScreenTest, PickedPictureIsCroppedUploadedStoredAndShown) {
    auto picker = openPicker(1);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker, profile->imagePicker());
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::PhotoLibrary);
    EXPECT_TRUE(picker->allowsEditing());

    const size_t before = toasts().size();
    // Picking shows the loading box at once and dismisses and releases the picker. When the
    // success toast arrives, the box is gone.
    picker->pickImage(bandedPicture());
    EXPECT_TRUE(loadingBoxShown());
    EXPECT_FALSE(presentedPicker());
    EXPECT_FALSE(profile->imagePicker());
    EXPECT_EQ(waitForToastAfter(before), "修改头像成功");
    EXPECT_FALSE(loadingBoxShown());

    // The platform received the centred square of the picture.
    auto uploaded = uploadedPicture();
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->pixelWidth(), 200);
    EXPECT_EQ(uploaded->pixelHeight(), 200);
    // Both edge columns of the 200 × 200 upload are blue. The thresholds leave room for JPEG loss
    // and show that the red bands were cut away.
    for (int x : {0, 199}) {
        const auto rgba = uploaded->rgbaAt(x, 100);
        EXPECT_GT(rgba[2], 200) << x;
        EXPECT_LT(rgba[0], 60) << x;
    }

    const std::string address = demoUser().picture;
    EXPECT_EQ(address.rfind(server->baseURL() + "/uploads/", 0), 0u) << address;
    EXPECT_EQ(UserManager::defaultManager()->picture(), address);
    // The stored address reaches UserManager, and exactly one face notification is posted.
    EXPECT_EQ(faceNotifications, 1);
    // The avatar row was rebuilt from the stored profile and loads the stored picture (200 points wide; the
    // smaller row keeps only the pixels it shows).
    ASSERT_TRUE(faceView());
    // Each round advances the fade. The row counts as refreshed when its image is the stored
    // picture at 200 points wide.
    EXPECT_TRUE(waitFor([&] {
        host->advance(XPImageView::kFadeDuration);
        auto face = faceView();
        return face && face->image() && std::abs(face->image()->size().width - 200) < 1e-6;
    }));
}

// A camera-size photo of fine detail (its JPEG of the whole square would be far over the platform's
// limit): the frame shows it first, and what goes up is the phone's small square.
TEST_F(AvatarScreenTest, ACameraSizePhotoShowsInTheFrameAndGoesUpAsASmallSquare) {
    std::vector<uint32_t> grain(4000 * 3000);
    uint32_t seed = 7;
    for (auto& pixel : grain) {
        // A 32-bit linear congruential step that wraps modulo 2^32. The shift keeps 24 bits for
        // RGB under a fixed opaque alpha, so every pixel differs and the JPEG gets large.
        seed = seed * 1664525u + 1013904223u;
        pixel = 0xFF000000u | (seed >> 8);
    }
    UIImagePickerController::setLibraryImages({std::make_shared<UIImage>(4000, 3000, std::move(grain))});
    auto picker = openPicker(1);
    ASSERT_TRUE(picker);
    host->settle();
    auto buttons = TestHost::findViews<UIButton>(picker->view());
    auto tile =
        std::find_if(buttons.begin(), buttons.end(), [](const auto& button) { return !button->currentTitle(); });
    ASSERT_NE(tile, buttons.end());

    ASSERT_TRUE(host->tap(*tile));
    ASSERT_TRUE(picker->cropView()) << "the picture waits in the frame";
    // Tapping a tile only puts the picture in the crop frame. Cancel there returns to the samples
    // with the picker still presented.
    EXPECT_EQ(TestHost::visibleTexts(picker->view()), (std::vector<std::string>{"取消", "选取"}));
    ASSERT_TRUE(host->tapButtonWithTitle(picker->view(), "取消"));
    EXPECT_FALSE(picker->cropView());
    EXPECT_EQ(presentedPicker(), picker) << "back to the samples";

    ASSERT_TRUE(host->tap(*tile));
    const size_t before = toasts().size();
    ASSERT_TRUE(host->tapButtonWithTitle(picker->view(), "选取"));
    EXPECT_EQ(waitForToastAfter(before), "修改头像成功");
    EXPECT_FALSE(presentedPicker());
    auto uploaded = uploadedPicture();
    ASSERT_TRUE(uploaded);
    // The upload is a 750 × 750 square, not the 4000 × 3000 original.
    EXPECT_EQ(uploaded->pixelWidth(), 750);
    EXPECT_EQ(uploaded->pixelHeight(), 750);
    EXPECT_EQ(UserManager::defaultManager()->picture(), demoUser().picture);
}

TEST_F(AvatarScreenTest, CameraPictureUsesTheChosenCrop) {
    auto picker = openPicker(0);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::Camera);
    const size_t before = toasts().size();
    // The rectangle is clipped to the picture: 300 − 280 = 20 wide and 200 − 150 = 50 high, and
    // the upload has exactly that size.
    picker->pickImage(bandedPicture(), CGRectMake(280, 150, 60, 60));  // clipped to 20 × 50 inside the picture
    EXPECT_EQ(waitForToastAfter(before), "修改头像成功");
    auto uploaded = uploadedPicture();
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->pixelWidth(), 20);
    EXPECT_EQ(uploaded->pixelHeight(), 50);
}

TEST_F(AvatarScreenTest, CancelOrNoEditedPictureClosesThePickerAndSendsNothing) {
    auto picker = openPicker(1);
    ASSERT_TRUE(picker);
    // Cancelling dismisses the picker and clears the profile's reference to it.
    picker->cancel();
    host->settle();
    EXPECT_FALSE(presentedPicker());
    EXPECT_FALSE(profile->imagePicker());

    picker = openPicker(1);
    ASSERT_TRUE(picker);
    // A pick with no image closes the picker without a loading box. After the background work has
    // finished, no request and no toast have been produced.
    picker->pickImage(nullptr);
    host->settle();
    EXPECT_FALSE(presentedPicker());
    EXPECT_FALSE(loadingBoxShown());
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_TRUE(server->requestsTo("app/updateMyPicture").empty());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(AvatarScreenTest, FailedUploadsKeepTheStoredPicture) {
    struct Case {
        ScriptedAnswer answer;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {ScriptedAnswer::withBody("<html>busy</html>", 502), "上传失败，请重试"},
        {ScriptedAnswer::dropped(), "上传失败，请重试"},
        {ScriptedAnswer::withBody(R"(["data"])"), "解析服务器数据结构失败"},
        {ScriptedAnswer::withBody(R"({"success": false, "error": "ERROR_FILE"})"), "接口状态失败"},
        {ScriptedAnswer::withBody(R"({"success": true, "error": "", "data": ""})"), "接口状态失败"},
    };
    // A 502 and a dropped connection give the retry toast, and a JSON array gives the
    // parse-failure toast. success false, or success with an empty address, gives the
    // status-failure toast. Every case removes the loading box.
    for (const auto& c : cases) {
        server->script("app/updateMyPicture", c.answer);
        auto picker = openPicker(1);
        ASSERT_TRUE(picker);
        const size_t before = toasts().size();
        picker->pickImage(bandedPicture());
        EXPECT_EQ(waitForToastAfter(before), c.toast);
        EXPECT_FALSE(loadingBoxShown()) << c.toast;
    }
    // No failure stored an address or posted a face notification.
    EXPECT_EQ(UserManager::defaultManager()->picture(), "");
    EXPECT_EQ(faceNotifications, 0);
}

TEST(UpdateMyFaceModelTest, ReadsTheAddressOnlyFromText) {
    struct Case {
        const char* answer;
        bool parses;
        std::string data;
    };
    // data is taken only when it is a JSON string: a number or a missing key leaves it empty. A
    // top-level array fails parsing.
    const std::vector<Case> cases = {
        {R"({"success": true, "error": "", "data": "http://h/p.jpg"})", true, "http://h/p.jpg"},
        {R"({"success": true, "data": 7})", true, ""},
        {R"({"success": true})", true, ""},
        {R"(["data"])", false, ""},
    };
    for (const auto& c : cases) {
        UpdateMyFaceModel model;
        EXPECT_EQ(model.parseWithJsonObject(*NSJSONSerialization::JSONObjectWithData(c.answer)), c.parses) << c.answer;
        EXPECT_EQ(model.data, c.data) << c.answer;
    }
}

}  // namespace
