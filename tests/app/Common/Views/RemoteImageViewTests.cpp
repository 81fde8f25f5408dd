/*
 * Covers how XPImageView shows a remote picture set through an XPImageViewRequestor. The
 * requestor's placeholder shows first, then a cached or downloaded picture, either faded in
 * through an overlay tagged kFadeOverlayTag or put in place at once. The fixture gives each test
 * an 80 × 60 view, plus helpers that script the local server's answers and build requestors for
 * its /images/ addresses. Tests also cover reusing a view for another address and a view destroyed
 * during its download. Others cover refusing bodies that are not pictures or are too large,
 * keeping only the pixels a view draws, sharing decode threads with API answers, and escaping
 * addresses.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/ApplicationPaths.h"
#include "Common/ImageCache.h"
#include "Common/Request/ApiPaths.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLSession.h"
#include "PictureFactory.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "support/AppTestCase.h"
#include "support/DecodeGate.h"
#include "support/PictureBytes.h"

namespace {

// Encodes a solid red picture of width × height points as PNG bytes.
std::string pngOfSize(int width, int height) {
    auto image =
        UIImage::imageWithColor(UIColor::redColor(), {static_cast<double>(width), static_cast<double>(height)});
    return image->pngData().value();
}

// Wraps bytes as an image/png answer sent after delaySeconds; the delay gives a test time to
// switch requestors while the download is still running.
ScriptedAnswer picture(const std::string& bytes, double delaySeconds = 0) {
    ScriptedAnswer answer = ScriptedAnswer::delayed(delaySeconds, bytes);
    answer.contentType = "image/png";
    return answer;
}

// Exact comparison, for pictures shown at their own size.
bool hasSize(const std::shared_ptr<UIImage>& image, double width, double height) {
    return image && image->size().width == width && image->size().height == height;
}

// A reduced copy keeps its size in points up to rounding of its scale.
bool hasAboutSize(const std::shared_ptr<UIImage>& image, double width, double height) {
    return image && std::abs(image->size().width - width) < 1e-6 && std::abs(image->size().height - height) < 1e-6;
}

class RemoteImageViewTest : public AppTestCase {
protected:
    // Pictures are decoded on threads of their own, slowly under the sanitizers on a busy machine: a
    // wait only bounds a hang.
    static constexpr double kPictureWait = 60;

    void SetUp() override {
        AppTestCase::SetUp();
        view = XPImageView::create(CGRectMake(0, 0, 80, 60));
    }
    void TearDown() override {
        view.reset();
        AppTestCase::TearDown();
    }

    std::string address(const std::string& file) const { return server->baseURL() + "/images/" + file; }

    // With asyncLoad true the cache is read in the background; with false it is read on the
    // calling thread, so a cache hit shows before setRequestor returns.
    std::shared_ptr<XPImageViewRequestor> requestorFor(const std::string& file, bool asyncLoad = true) {
        auto requestor = XPImageViewRequestor::create(address(file));
        requestor->asyncLoadImage = asyncLoad;
        return requestor;
    }

    std::shared_ptr<UIView> overlay() const { return view->viewWithTag(XPImageView::kFadeOverlayTag); }

    // Waits until the view's download ended (the session releases a finished task) and the main queue
    // ran what it handed over.
    void waitForDownloadToEnd() {
        ASSERT_TRUE(waitFor([&] { return view->downloadImageTask() == nullptr; }, kPictureWait));
        // Delivers whatever the download handed to the main queue before the test looks at the
        // image.
        NSRunLoop::main().runPending();
    }

    std::shared_ptr<XPImageView> view;
};

TEST_F(RemoteImageViewTest, PlaceholderIsAOnePointGreyImage) {
    auto requestor = XPImageViewRequestor::create("x");
    ASSERT_TRUE(hasSize(requestor->defaultImage, 1, 1));
    auto rgba = requestor->defaultImage->rgbaAt(0, 0);
    EXPECT_NEAR(rgba[0], 0xEE, 2);
    EXPECT_NEAR(rgba[1], 0xEE, 2);
    EXPECT_NEAR(rgba[2], 0xEE, 2);
    EXPECT_EQ(rgba[3], 0xFF);
    EXPECT_TRUE(view->clipsToBounds());
}

TEST_F(RemoteImageViewTest, EmptyAddressShowsPlaceholderWithoutLoading) {
    auto requestor = XPImageViewRequestor::create("");
    view->setRequestor(requestor);
    // An empty address shows the placeholder at once and starts no task; waiting for background
    // work shows that none was started later either.
    EXPECT_EQ(view->image(), requestor->defaultImage);
    EXPECT_EQ(view->downloadImageTask(), nullptr);
    ASSERT_TRUE(waitForBackgroundWork(kPictureWait));
    EXPECT_EQ(view->image(), requestor->defaultImage);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RemoteImageViewTest, DownloadShowsPlaceholderThenFadesInAndIsCached) {
    server->script("/images/a.png", picture(pngOfSize(40, 20)));
    auto requestor = requestorFor("a.png");
    view->setRequestor(requestor);
    EXPECT_EQ(view->image(), requestor->defaultImage);

    // The fade shows the picture first in an overlay over the placeholder.
    ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; }, kPictureWait));
    auto fading = std::dynamic_pointer_cast<UIImageView>(overlay());
    ASSERT_NE(fading, nullptr);
    EXPECT_TRUE(hasSize(fading->image(), 40, 20));
    EXPECT_EQ(view->subviews().front(), fading);
    EXPECT_EQ(view->image(), requestor->defaultImage) << "the picture replaces the placeholder only after the fade";
    // The picture is cached before the fade ends.
    EXPECT_TRUE(ApplicationPaths::imageCacheExists(address("a.png")));
    // The network thread lets go of the task just after it queued the picture.
    EXPECT_TRUE(waitFor([&] { return view->downloadImageTask() == nullptr; }, kPictureWait));

    // Advancing by the fade duration ends the fade: the picture moves into the view and the
    // overlay is removed.
    NSRunLoop::main().advance(XPImageView::kFadeDuration);
    EXPECT_TRUE(hasSize(view->image(), 40, 20));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(server->requestsTo("/images/a.png").size(), 1u);
}

TEST_F(RemoteImageViewTest, DownloadWithoutAnimationReplacesThePlaceholderAtOnce) {
    server->script("/images/a.png", picture(pngOfSize(40, 20)));
    auto requestor = requestorFor("a.png");
    requestor->showAnimation = false;
    view->setRequestor(requestor);
    ASSERT_TRUE(waitFor([&] { return hasSize(view->image(), 40, 20); }, kPictureWait));
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(RemoteImageViewTest, CacheHitReadOnTheCallingThreadShowsAtOnceWithoutFade) {
    ImageCache::save(UIImage::imageWithColor(UIColor::blueColor(), {30, 30}), address("a.png"));
    auto requestor = requestorFor("a.png", /*asyncLoad=*/false);
    ASSERT_TRUE(requestor->showAnimation);
    view->setRequestor(requestor);
    // A synchronous cache hit shows without a fade even though showAnimation is on.
    EXPECT_TRUE(hasSize(view->image(), 30, 30));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(view->downloadImageTask(), nullptr);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RemoteImageViewTest, CacheHitReadInTheBackgroundFadesInAfterThePlaceholder) {
    ImageCache::save(UIImage::imageWithColor(UIColor::blueColor(), {30, 30}), address("a.png"));
    auto requestor = requestorFor("a.png");
    view->setRequestor(requestor);
    // A background cache read shows the placeholder first, then fades the picture in as a download
    // would.
    EXPECT_EQ(view->image(), requestor->defaultImage);
    ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; }, kPictureWait));
    NSRunLoop::main().advance(XPImageView::kFadeDuration);
    EXPECT_TRUE(hasSize(view->image(), 30, 30));
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RemoteImageViewTest, ReusedViewDropsTheRunningDownloadOfTheEarlierAddress) {
    // a.png answers after 0.4 s, so its download is still running when the view switches to b.png.
    server->script("/images/a.png", picture(pngOfSize(40, 20), 0.4));
    server->script("/images/b.png", picture(pngOfSize(30, 30)));
    view->setRequestor(requestorFor("a.png", false));
    auto first = view->downloadImageTask();
    ASSERT_NE(first, nullptr);

    auto second = requestorFor("b.png", false);
    second->showAnimation = false;
    view->setRequestor(second);
    ASSERT_TRUE(waitFor([&] { return hasSize(view->image(), 30, 30); }, kPictureWait));

    // Dropping the test's reference lets the first task end; its picture must neither replace
    // b.png nor reach the cache.
    first.reset();
    ASSERT_TRUE(waitForBackgroundWork(kPictureWait));
    EXPECT_TRUE(hasSize(view->image(), 30, 30));
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(address("a.png")));
}

TEST_F(RemoteImageViewTest, ReusedViewDropsACacheReadOfTheEarlierAddressThatEndsLater) {
    // The cache read for the first address is already under way when the second arrives; it would
    // otherwise miss and start a download whose picture lands after the second one.
    server->script("/images/a.png", picture(pngOfSize(40, 20), 0.2));
    ImageCache::save(UIImage::imageWithColor(UIColor::blueColor(), {30, 30}), address("b.png"));
    view->setRequestor(requestorFor("a.png"));
    auto second = requestorFor("b.png", false);
    view->setRequestor(second);
    // The second requestor is a synchronous cache hit, shown before setRequestor returns.
    EXPECT_TRUE(hasSize(view->image(), 30, 30));

    ASSERT_TRUE(waitForBackgroundWork(kPictureWait));
    NSRunLoop::main().advance(XPImageView::kFadeDuration);
    EXPECT_TRUE(hasSize(view->image(), 30, 30));
    EXPECT_EQ(overlay(), nullptr);
    // No request for a.png was made, so the first cache read was dropped before its miss could
    // start a download.
    EXPECT_TRUE(server->requestsTo("/images/a.png").empty());
}

TEST_F(RemoteImageViewTest, NewRequestorRemovesTheFadeOverlayOfTheEarlierPicture) {
    server->script("/images/a.png", picture(pngOfSize(40, 20)));
    view->setRequestor(requestorFor("a.png"));
    ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; }, kPictureWait));

    auto second = XPImageViewRequestor::create("");
    // A new requestor set during the fade removes the overlay at once.
    view->setRequestor(second);
    EXPECT_EQ(overlay(), nullptr);
    NSRunLoop::main().advance(XPImageView::kFadeDuration);
    EXPECT_EQ(view->image(), second->defaultImage) << "the interrupted fade must not put the old picture back";
}

TEST_F(RemoteImageViewTest, ViewDestroyedDuringTheDownloadNeitherShowsNorCachesThePicture) {
    server->script("/images/a.png", picture(pngOfSize(40, 20), 0.2));
    view->setRequestor(requestorFor("a.png", false));
    std::weak_ptr<NSURLSessionDataTask> task = view->downloadImageTask();
    // Drops the only reference to the view while a.png is still delayed by 0.2 s.
    view.reset();
    // The task expiring marks the end of the download.
    ASSERT_TRUE(waitFor([&] { return task.expired(); }, kPictureWait));
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(address("a.png")));
}

TEST_F(RemoteImageViewTest, AnyStatusWithAPictureBodyIsShownButOtherBodiesAreNot) {
    ScriptedAnswer missing = picture(pngOfSize(40, 20));
    // A 404 answer with a PNG body still counts as a picture, while a 200 answer with an HTML body
    // does not.
    missing.status = 404;
    server->script("/images/a.png", missing);
    server->script("/images/b.png", ScriptedAnswer::withBody("<html>not a picture</html>"));

    auto shown = requestorFor("a.png", false);
    shown->showAnimation = false;
    view->setRequestor(shown);
    ASSERT_TRUE(waitFor([&] { return hasSize(view->image(), 40, 20); }, kPictureWait));

    auto refused = requestorFor("b.png", false);
    view->setRequestor(refused);
    waitForDownloadToEnd();
    // The refused body leaves the placeholder of the new requestor.
    EXPECT_EQ(view->image(), refused->defaultImage);
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(address("b.png")));
}

TEST_F(RemoteImageViewTest, PictureLargerThanTheViewKeepsOnlyThePixelsItShows) {
    // An 80 × 60 view at the screen's scale of 2 draws 160 × 120 pixels; filling it with a 300 × 200
    // picture takes 180 × 120 of them. The picture keeps its size in points; the cache keeps all pixels.
    struct Case {
        UIViewContentMode mode;
        int pixelWidth;
    };
    // ScaleAspectFit and ScaleToFill also keep 180 pixels of width; Center draws the picture at
    // full size and keeps all 300.
    const Case cases[] = {{UIViewContentMode::ScaleAspectFill, 180},
                          {UIViewContentMode::ScaleAspectFit, 180},
                          {UIViewContentMode::ScaleToFill, 180},
                          {UIViewContentMode::Center, 300}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const std::string file = "wide-" + std::to_string(index++) + ".png";
        server->script("/images/" + file, picture(pngOfSize(300, 200)));
        auto downloaded = requestorFor(file, false);
        downloaded->showAnimation = false;
        // A fresh view for each case, so no earlier picture or content mode carries over.
        view = XPImageView::create(CGRectMake(0, 0, 80, 60));
        view->setContentMode(c.mode);
        view->setRequestor(downloaded);
        ASSERT_TRUE(waitFor([&] { return hasAboutSize(view->image(), 300, 200); }, kPictureWait));
        EXPECT_EQ(view->image()->pixelWidth(), c.pixelWidth);

        // A second view reading the now-cached file synchronously gets the same reduction, while
        // the cache itself keeps the full 300 pixels.
        auto cached = XPImageView::create(CGRectMake(0, 0, 80, 60));
        cached->setContentMode(c.mode);
        cached->setRequestor(requestorFor(file, false));
        ASSERT_TRUE(hasAboutSize(cached->image(), 300, 200));
        EXPECT_EQ(cached->image()->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(ImageCache::loadImageFromLocalCache(address(file))->pixelWidth(), 300);
    }
}

TEST_F(RemoteImageViewTest, OversizedPicturesAreRefused) {
    struct Case {
        const char* file;
        std::string body;
    };
    // Too many pixels (refused before decoding), and a valid picture in a body over the byte cap.
    std::string padded = pngOfSize(20, 20);
    // Pads a valid 20 × 20 PNG with zero bytes to one byte past the cap.
    padded.resize(XPImageView::kMaximumImageBytes + 1, '\0');
    // One pixel wider than kMaxPixelDimension.
    const Case cases[] = {{"wide.png", PictureFactory::renderPNG(7, {UIImage::kMaxPixelDimension + 1, 2})},
                          {"padded.png", padded}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        server->script(std::string("/images/") + c.file, picture(c.body));
        auto requestor = requestorFor(c.file, false);
        view->setRequestor(requestor);
        waitForDownloadToEnd();
        // Each refused picture was asked for only once.
        EXPECT_EQ(server->requestsTo(std::string("/images/") + c.file).size(), 1u);
        EXPECT_EQ(view->image(), requestor->defaultImage);
        // urlString is the escaped address, the same key the cache uses.
        EXPECT_FALSE(ApplicationPaths::imageCacheExists(requestor->urlString));
    }
}

TEST_F(RemoteImageViewTest, AnAPIAnswerArrivesWhileFourRowsDecodeAPhoto) {
    // A 1000 × 750 JPEG that all four rows ask for.
    server->script("/images/photo.jpg", picture(PictureBytes::jpegPhoto(1000, 750)));
    std::vector<std::shared_ptr<XPImageView>> rows;
    const auto placeholder = requestorFor("photo.jpg")->defaultImage;
    DecodeGate gate;
    for (int i = 0; i < 4; ++i) {
        auto requestor = requestorFor("photo.jpg", false);
        requestor->showAnimation = false;
        // All rows share one placeholder, so a row still showing that object has not yet shown its
        // photo.
        requestor->defaultImage = placeholder;
        rows.push_back(XPImageView::create(CGRectMake(0, 0, 80, 60)));
        rows.back()->setRequestor(requestor);
    }
    // Every row's photo has arrived: two are decoding (held at the gate), two wait for a decode thread.
    ASSERT_TRUE(
        waitFor([&] { return UIImageDecodeQueue::unfinishedCount() == 4 && gate.arrivals() == 2; }, kPictureWait));

    // The optional stays empty until a callback runs, then holds true for success and false for
    // failure.
    auto answered = std::make_shared<std::optional<bool>>();
    auto request = std::make_shared<BaseRequest>();
    request->setPath(getAllCategoriesPath);
    request->setSuccessCallBack([answered](const JSON&) { *answered = true; });
    request->setFailureCallBack([answered](const NSError&) { *answered = false; });
    request->sendRequest();
    ASSERT_TRUE(waitFor([&] { return answered->has_value(); }, kPictureWait)) << "the answer waits behind the pictures";
    EXPECT_EQ(*answered, true);
    // The API answer arrived while all four decodes were still unfinished, so requests do not
    // queue behind decodes.
    EXPECT_EQ(UIImageDecodeQueue::unfinishedCount(), 4u);
    for (const auto& row : rows) EXPECT_EQ(row->image(), placeholder);

    gate.open();
    ASSERT_TRUE(waitFor(
        [&] {
            return std::all_of(rows.begin(), rows.end(), [&](const auto& row) { return row->image() != placeholder; });
        },
        kPictureWait));
    // The cache holds the full 1000-pixel photo, even though the rows draw fewer pixels.
    EXPECT_EQ(ImageCache::loadImageFromLocalCache(address("photo.jpg"))->pixelWidth(), 1000);
}

// A list scrolled on: rows whose pictures wait for a decode thread, or decode, are gone or show other
// pictures; their decodes are called off, and a picture asked for after them shows as soon as it is decoded.
TEST_F(RemoteImageViewTest, DecodesOfRowsThatWentAwayOrAskedForAnotherPictureAreDropped) {
    server->script("/images/photo.jpg", picture(PictureBytes::jpegPhoto(1000, 750)));
    server->script("/images/small.png", picture(pngOfSize(40, 20)));
    std::vector<std::shared_ptr<XPImageView>> rows;
    {
        DecodeGate gate;
        for (int i = 0; i < 4; ++i) {
            rows.push_back(XPImageView::create(CGRectMake(0, 0, 80, 60)));
            rows.back()->setRequestor(requestorFor("photo.jpg", false));
        }
        ASSERT_TRUE(
            waitFor([&] { return UIImageDecodeQueue::unfinishedCount() == 4 && gate.arrivals() == 2; }, kPictureWait));
        // Row 0 switches to an empty address, and the resize destroys rows 1 to 3.
        rows[0]->setRequestor(XPImageViewRequestor::create(""));
        rows.resize(1);
        // Of the four decodes, only the two at the gate are still counted.
        EXPECT_EQ(UIImageDecodeQueue::unfinishedCount(), 2u) << "decodes waiting for a thread were kept";

        auto requestor = requestorFor("small.png", false);
        requestor->showAnimation = false;
        rows[0]->setRequestor(requestor);
        // The small.png decode raises the count to three.
        ASSERT_TRUE(waitFor([&] { return UIImageDecodeQueue::unfinishedCount() == 3; }, kPictureWait));
        gate.open();
        // Once the gate opens, the small picture shows even though the two photo decodes ahead of
        // it were called off.
        ASSERT_TRUE(waitFor([&] { return hasSize(rows[0]->image(), 40, 20); }, kPictureWait));
    }
    ASSERT_TRUE(waitForBackgroundWork(kPictureWait));
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(address("photo.jpg"))) << "a dropped decode ran to its end";
}

TEST_F(RemoteImageViewTest, AddressesOtherThanWebAddressesAreNotFetched) {
    const std::string localFile = testHome() + "/local.png";
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(localFile, pngOfSize(10, 10), 0600));
    // None of these is fetched: a local file, ftp, a data address, an http address on another
    // host, and plain text all stay on the placeholder with no task.
    const std::string addresses[] = {"file://" + localFile, "ftp://127.0.0.1/images/a.png",
                                     "data:image/png;base64,AAAA", "http://example.com/images/a.png",
                                     "not an address at all"};
    for (const auto& text : addresses) {
        SCOPED_TRACE(text);
        auto requestor = XPImageViewRequestor::create(text);
        requestor->asyncLoadImage = false;
        view->setRequestor(requestor);
        EXPECT_EQ(view->downloadImageTask(), nullptr);
        EXPECT_EQ(view->image(), requestor->defaultImage);
    }
}

TEST_F(RemoteImageViewTest, AddressIsEscapedOnceForTheDownloadAndTheCache) {
    // The server is scripted with unescaped paths, and the requests it receives are matched in
    // that form.
    server->script("/images/项目 1.png", picture(pngOfSize(40, 20)));
    server->script("/images/a b.png", picture(pngOfSize(30, 30)));

    auto raw = requestorFor("项目 1.png", false);
    raw->showAnimation = false;
    view->setRequestor(raw);
    // The requestor escapes the raw name once, and both the download and the cache key use the
    // escaped form.
    EXPECT_EQ(raw->urlString, address("%E9%A1%B9%E7%9B%AE%201.png"));
    ASSERT_TRUE(waitFor([&] { return hasSize(view->image(), 40, 20); }, kPictureWait));
    EXPECT_TRUE(ApplicationPaths::imageCacheExists(address("%E9%A1%B9%E7%9B%AE%201.png")));
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(address("项目 1.png")));

    // An address already escaped with %20 is kept as it is and not escaped a second time.
    auto escaped = requestorFor("a%20b.png", false);
    escaped->showAnimation = false;
    view->setRequestor(escaped);
    EXPECT_EQ(escaped->urlString, address("a%20b.png"));
    ASSERT_TRUE(waitFor([&] { return hasSize(view->image(), 30, 30); }, kPictureWait));
    EXPECT_EQ(server->requestsTo("/images/a b.png").size(), 1u);
}

TEST(XPImageViewRequestorEscaping, EscapesOnlyWhatMayNotStandInAnAddress) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Characters allowed in an address, such as ?, &, [ ], # and a valid %XX, pass through.
    // Spaces, quotes, angle brackets and non-ASCII letters are escaped, and a % not followed by
    // two hex digits becomes %25.
    const Case cases[] = {
        {"https://h.example/p?a=1&b=[x]#top", "https://h.example/p?a=1&b=[x]#top"},
        {"https://h.example/a b", "https://h.example/a%20b"},
        {"https://h.example/a%20b c", "https://h.example/a%20b%20c"},
        {"https://h.example/100%", "https://h.example/100%25"},
        {"https://h.example/%zz", "https://h.example/%25zz"},
        {"https://h.example/é", "https://h.example/%C3%A9"},
        {"https://h.example/\"<>", "https://h.example/%22%3C%3E"},
        {std::string("https://h.example/\xff"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(XPImageViewRequestor::percentEscaped(c.in), c.out) << c.in;
}

}  // namespace
