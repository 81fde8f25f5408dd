/*
 * Tests the UIApplication layer and what it works with: opening URLs and documents, the
 * application delegate, windows by level, the alert and sheet lists, screen and device defaults,
 * image coding and named images. A last test checks that UIApplicationMain leaves no network
 * completion running after it returns. ApplicationTest resets the shared application, alert and
 * sheet lists in SetUp, and in TearDown also the screen and device, so values set by one test do
 * not reach the next. OpenerTest switches off the URL recorder and rebuilds PATH and the XDG
 * variables, so only scripts the test writes can be started. The last test runs a whole app in a
 * child process for each case.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLSession.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"
#include "support/DownloadsInFlight.h"
#include "support/PictureBytes.h"
#include "support/TestHome.h"

namespace {
// SetUp turns the open-URL recorder on, so openURL here only logs an address instead of starting
// anything. OpenerTest turns it off again.
class ApplicationTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        UIApplication::resetForTesting();
        UIApplication::setOpenURLRecorderForTesting(true);
        UIAlertView::resetShownAlertsForTesting();
        UIActionSheet::resetShownSheetsForTesting();
    }
    void TearDown() override {
        UIAlertView::resetShownAlertsForTesting();
        UIActionSheet::resetShownSheetsForTesting();
        UIApplication::resetForTesting();
        UIScreen::resetForTesting();
        UIDevice::resetForTesting();
        CarivoTestCase::TearDown();
    }
};

// Logs each callback as one line of text, so the order of click and dismiss callbacks can be
// compared in a single vector.
struct ClickRecorder : UIAlertViewDelegate, UIActionSheetDelegate {
    std::vector<std::string> log;
    void alertView_clickedButtonAtIndex(UIAlertView& alert, int64_t index) override {
        log.push_back("clicked " + alert.buttonTitleAtIndex(index));
        // The alert is still listed while its delegate runs.
        log.push_back("shown " + std::to_string(UIAlertView::shownAlerts().size()));
    }
    // Logged after the click callback, so a single click reads clicked, shown, dismissed.
    void alertView_didDismissWithButtonIndex(UIAlertView&, int64_t index) override {
        log.push_back("dismissed " + std::to_string(index));
    }
    void actionSheet_clickedButtonAtIndex(UIActionSheet& sheet, int64_t index) override {
        log.push_back("sheet " + sheet.buttonTitleAtIndex(index) + " " + std::to_string(index));
    }
};

}  // namespace

TEST_F(ApplicationTest, OpeningAddressesIsRecordedInTests) {
    auto app = UIApplication::sharedApplication();
    // With the recorder on, https is openable by default, while weixin is openable only once it is
    // added to the openable schemes. A null URL never is.
    EXPECT_TRUE(app->canOpenURL(NSURL::URLWithString("https://example.org/pay?x=1")));
    EXPECT_FALSE(app->canOpenURL(NSURL::URLWithString("weixin://")));
    EXPECT_FALSE(app->canOpenURL(nullptr));
    UIApplication::setOpenableSchemesForTesting({"weixin"});
    EXPECT_TRUE(app->canOpenURL(NSURL::URLWithString("weixin://")));

    EXPECT_TRUE(app->openURL(NSURL::URLWithString("https://example.org/pay?x=1")));
    // The file URL is refused and not recorded, so openedURLs holds only the https address.
    EXPECT_FALSE(app->openURL(NSURL::URLWithString("file:///etc/passwd")));
    EXPECT_EQ(UIApplication::openedURLs(), (std::vector<std::string>{"https://example.org/pay?x=1"}));
}

// Opening for real, with an opener of the test's own in place of the system's: PATH holds only a folder
// with a stand-in "xdg-open" that writes its arguments, one per line, to a file and exits with a status;
// the XDG folders are empty folders of the test, and $BROWSER is unset. The run loop keeps real time, as
// the opener does.
class OpenerTest : public ApplicationTest {
protected:
    // Every change goes through setVariable, which saves the old value first, so TearDown can
    // restore each variable, including one that was unset.
    void SetUp() override {
        ApplicationTest::SetUp();
        UIApplication::setOpenURLRecorderForTesting(false);
        NSRunLoop::main().useRealClock();
        // testHome()/bin is the only PATH entry, so only an xdg-open or x-www-browser the test
        // installs can be found.
        folder_ = std::filesystem::path(testHome()) / "bin";
        std::filesystem::create_directories(folder_);
        const std::string xdg = testHome() + "/xdg";
        setVariable("PATH", folder_.string());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            setVariable(name, xdg + "/" + name);
        setVariable("BROWSER", std::nullopt);
        setVariable("XDG_CURRENT_DESKTOP", std::nullopt);
    }
    void TearDown() override {
        for (const auto& [name, value] : savedVariables_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        NSRunLoop::main().useVirtualClock();
        ApplicationTest::TearDown();
    }
    // Saves the old value before any change. A value of nullopt means the variable is unset, both
    // when saving and when applying.
    void setVariable(const std::string& name, const std::optional<std::string>& value) {
        const char* saved = std::getenv(name.c_str());
        savedVariables_.emplace_back(name, saved ? std::optional<std::string>(saved) : std::nullopt);
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // Writes a /bin/sh script and gives it owner_all permissions, which removes the group and
    // other bits, so it can be run from PATH.
    void installScript(const std::string& name, const std::string& body) {
        const auto script = folder_ / name;
        std::ofstream(script) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // The script writes each argument on its own line to argumentsFile and exits with exitStatus,
    // so a test can check both what it received and how its status was reported. The file is only
    // written when the script actually runs.
    void installOpener(int exitStatus) {
        installScript("xdg-open", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + argumentsFile() +
                                      "\"\nexit " + std::to_string(exitStatus) + "\n");
    }
    // It only needs to exist and succeed. Web addresses count as openable once it is on PATH next
    // to xdg-open.
    void installBrowser() { installScript("x-www-browser", "exit 0\n"); }
    std::string argumentsFile() const { return (folder_ / "arguments").string(); }
    // Empty when the opener never ran, because the file does not exist then.
    std::vector<std::string> arguments() const {
        std::ifstream file(argumentsFile());
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
    // Opens the address and waits for the completion's answer.
    std::optional<bool> openAndWait(const std::string& address) {
        // answer stays empty until the completion runs. The check after openURL proves it is not
        // called synchronously. Returns nullopt if 60 pass with no answer.
        std::optional<bool> answer;
        UIApplication::sharedApplication()->openURL(NSURL::URLWithString(address),
                                                    [&](bool opened) { answer = opened; });
        EXPECT_FALSE(answer) << "the answer comes through the main run loop";
        NSRunLoop::main().runUntil([&] { return answer.has_value(); }, 60);
        return answer;
    }
    // Counts this process's threads as the entries under /proc/self/task, a Linux interface.
    static size_t threadCount() {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                 std::filesystem::directory_iterator()));
    }

    std::filesystem::path folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedVariables_;
};

// With no opener at all, canOpenURL and openURL refuse, and the completion still answers false.
TEST_F(OpenerTest, WebAddressesNeedTheOpenerAndABrowserForIt) {
    auto app = UIApplication::sharedApplication();
    const auto page = NSURL::URLWithString("https://example.org/pay");
    EXPECT_FALSE(app->canOpenURL(page));
    EXPECT_FALSE(app->openURL(page));
    EXPECT_EQ(openAndWait("https://example.org/pay"), false);

    installOpener(0);
    EXPECT_FALSE(app->canOpenURL(page)) << "the opener alone has nothing to hand the page to";
    EXPECT_FALSE(app->openURL(page));
    // A refused openURL never starts the opener, so there is no arguments file.
    EXPECT_TRUE(arguments().empty());

    installBrowser();
    EXPECT_TRUE(app->canOpenURL(page));
    EXPECT_TRUE(app->canOpenURL(NSURL::URLWithString("http://127.0.0.1/pay")));
    EXPECT_FALSE(app->canOpenURL(NSURL::URLWithString("file:///etc/passwd"))) << "web addresses only";
}

TEST_F(OpenerTest, TheOpenerGetsTheAddressAsOneArgumentAndItsExitStatusIsReported) {
    installBrowser();
    // Shell metacharacters stay inside the one argument: no shell ever reads the address.
    const std::string address = "http://127.0.0.1:1/pay?a=1&b=$(touch%20owned);c='x'";
    // Makes sure the address parses, so a failure below is about how it reaches the opener.
    ASSERT_TRUE(NSURL::URLWithString(address));
    installOpener(0);
    EXPECT_EQ(openAndWait(address), true);
    // Exactly one argument, byte for byte the address, and the $(touch ...) inside it created no
    // file.
    EXPECT_EQ(arguments(), std::vector<std::string>{address});
    EXPECT_FALSE(std::filesystem::exists(folder_ / "owned"));

    installOpener(3);  // what the opener answers when it finds no browser
    EXPECT_EQ(openAndWait("https://example.org/pay"), false) << "a launch that fails is reported";
    EXPECT_EQ(arguments(), std::vector<std::string>{"https://example.org/pay"});
}

// A local file needs the opener only (it finds the file's app), and is given as its path: a name with spaces,
// quotes and shell metacharacters stays one argument.
TEST_F(OpenerTest, ADocumentIsHandedToTheOpenerAsItsPath) {
    auto app = UIApplication::sharedApplication();
    // A path with CJK characters, spaces, quotes and a $(...) sequence, all of which must reach
    // the opener unchanged.
    const std::string path = testHome() + "/资料 $(touch owned) 'a'.zip";
    const auto file = NSURL::fileURLWithPath(path);
    // Before any opener is installed, the document cannot be opened and openDocument answers
    // false.
    EXPECT_FALSE(app->canOpenDocument(file));
    std::optional<bool> answer;
    // Clears answer on each call, so the result of the previous call cannot satisfy runUntil at
    // once.
    const auto open = [&] {
        answer.reset();
        app->openDocument(file, [&](bool opened) { answer = opened; });
        NSRunLoop::main().runUntil([&] { return answer.has_value(); }, 60);
        return answer;
    };
    EXPECT_EQ(open(), false);

    installOpener(0);
    EXPECT_TRUE(app->canOpenDocument(file));
    EXPECT_FALSE(app->canOpenDocument(NSURL::URLWithString("https://example.org/a.zip"))) << "files only";
    EXPECT_EQ(open(), true);
    // The opener gets the plain filesystem path, not the file URL.
    EXPECT_EQ(arguments(), std::vector<std::string>{path});
    EXPECT_FALSE(std::filesystem::exists(folder_ / "owned"));
    installOpener(3);  // no app for the file's kind
    EXPECT_EQ(open(), false);
}

// An opener may wait as long as the browser it started lives. No thread waits with it: the run loop
// checks on it until it ends, however late.
TEST_F(OpenerTest, AnOpenerThatStaysStartsNoThreadAndIsReportedWhenItEnds) {
    installBrowser();
    // The pid goes into a .part file that is then renamed, so the test never reads a half-written
    // pid. exec makes sleep run under that same pid.
    const std::string pidFile = (folder_ / "pid").string();
    // The opener writes its process id, then stays (as the same process) without holding the test's output.
    installScript("xdg-open", "echo $$ > \"" + pidFile + ".part\"\n/bin/mv \"" + pidFile + ".part\" \"" + pidFile +
                                  "\"\nexec /bin/sleep 600 </dev/null >/dev/null 2>&1\n");
    // Counted just before openURL, so any thread started to wait on the opener would show up in
    // the next count.
    const size_t threadsBefore = threadCount();
    std::optional<bool> answer;
    UIApplication::sharedApplication()->openURL(NSURL::URLWithString("https://example.org/pay"),
                                                [&](bool opened) { answer = opened; });
    EXPECT_EQ(threadCount(), threadsBefore);
    // Waits up to 60 for the script to have started and written its pid.
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return std::filesystem::exists(pidFile); }, 60));
    // Ends the opener should the test stop before it does.
    struct StartedOpener {
        pid_t pid = 0;
        // Killing on scope exit covers an early return from a failed ASSERT. A pid of 0 means
        // there is nothing left to kill.
        ~StartedOpener() {
            if (pid > 0) kill(pid, SIGKILL);
        }
    } opener;
    std::ifstream(pidFile) >> opener.pid;
    ASSERT_GT(opener.pid, 0);
    // Runs only what is already queued, which must not include an answer while sleep is still
    // running.
    NSRunLoop::main().runPending();
    EXPECT_FALSE(answer) << "the opener still runs";

    // SIGTERM ends the sleep, and the opener's end is reported as false.
    ASSERT_EQ(kill(opener.pid, SIGTERM), 0);
    EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return answer.has_value(); }, 60));
    if (answer) opener.pid = 0;  // reaped
    EXPECT_EQ(answer, false) << "an opener that was ended handed nothing over";
}

TEST_F(ApplicationTest, NetworkIndicatorAndDelegateWindow) {
    auto app = UIApplication::sharedApplication();
    EXPECT_FALSE(app->isNetworkActivityIndicatorVisible());
    app->setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible());

    struct Delegate : UIResponder, UIApplicationDelegate {
        std::shared_ptr<UIWindow> mainWindow = UIWindow::create(CGRectMake(0, 0, 375, 667));
        std::vector<std::string> opened;
        std::shared_ptr<UIWindow> window() const override { return mainWindow; }
        std::optional<bool> application_openURL_options(UIApplication&, const std::shared_ptr<NSURL>& url,
                                                        const std::map<std::string, std::any>&) override {
            opened.push_back(url->host());
            return true;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    app->setDelegate(delegate);
    EXPECT_EQ(app->delegate()->window(), delegate->mainWindow);
    // deliverIncomingURL hands the URL to the delegate's openURL handler and returns its answer.
    EXPECT_TRUE(app->deliverIncomingURL(NSURL::URLWithString("wx123://pay/?ret=0")));
    EXPECT_EQ(delegate->opened, (std::vector<std::string>{"pay"}));
}

TEST_F(ApplicationTest, KeyWindowAndWindowsByLevel) {
    auto app = UIApplication::sharedApplication();
    auto main = UIWindow::create(CGRectMake(0, 0, 375, 667));
    auto toast = UIWindow::create(CGRectMake(0, 0, 375, 667));
    toast->setWindowLevel(UIWindowLevelAlert);
    EXPECT_TRUE(main->isHidden());  // windows start hidden
    toast->setHidden(false);        // shown without becoming key
    main->makeKeyAndVisible();
    EXPECT_TRUE(main->isKeyWindow());
    EXPECT_FALSE(toast->isKeyWindow());
    EXPECT_EQ(app->keyWindow(), main);
    // The normal-level main window comes before the alert-level toast, although toast was shown
    // first.
    EXPECT_EQ(app->windows(), (std::vector<std::shared_ptr<UIWindow>>{main, toast}));
    // The application does not keep a window alive: dropping the last reference removes it from
    // windows().
    toast.reset();
    EXPECT_EQ(app->windows().size(), 1u);
}

TEST_F(ApplicationTest, AlertsAreListedUntilAButtonIsClicked) {
    auto recorder = std::make_shared<ClickRecorder>();
    auto alert = UIAlertView::create("提示", "已支付？", recorder, "已支付", {"重新支付", "取消"});
    // The cancel title takes index 0 and the other titles follow from 1, the same order as
    // buttonTitles.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"已支付", "重新支付", "取消"}));
    EXPECT_TRUE(UIAlertView::shownAlerts().empty());
    alert->show();
    alert.reset();  // the list keeps it alive
    ASSERT_EQ(UIAlertView::shownAlerts().size(), 1u);
    auto shown = UIAlertView::topAlert();
    EXPECT_EQ(shown->title(), "提示");
    EXPECT_EQ(shown->message(), "已支付？");
    shown->clickButtonAtIndex(5);  // out of range: nothing
    EXPECT_TRUE(recorder->log.empty());
    shown->clickButtonAtIndex(1);
    // One click logs the click while the alert is still listed, then the dismissal with the same
    // index. After that the list is empty.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"clicked 重新支付", "shown 1", "dismissed 1"}));
    EXPECT_TRUE(UIAlertView::shownAlerts().empty());

    // Without a cancel button the other buttons start at 0; a gone delegate is skipped.
    auto noCancel = UIAlertView::create("t", "m", std::weak_ptr<UIAlertViewDelegate>{}, std::nullopt, {"好"});
    EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
    noCancel->show();
    noCancel->clickButtonAtIndex(0);
    EXPECT_TRUE(UIAlertView::shownAlerts().empty());
}

TEST_F(ApplicationTest, ActionSheetPutsCancelLastAndDestructiveFirst) {
    auto recorder = std::make_shared<ClickRecorder>();
    auto sheet = UIActionSheet::create("确定退出登录？", recorder, "取消", std::nullopt, {"确定"});
    // With one other button, cancel comes after it at 1. With a destructive button, that button is
    // first at 0 and cancel is last at 3.
    EXPECT_EQ(sheet->cancelButtonIndex(), 1);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "确定");
    auto full = UIActionSheet::create("t", recorder, "取消", "删除", {"a", "b"});
    EXPECT_EQ(full->buttonTitles(), (std::vector<std::string>{"删除", "a", "b", "取消"}));
    EXPECT_EQ(full->destructiveButtonIndex(), 0);
    EXPECT_EQ(full->cancelButtonIndex(), 3);

    auto host = UIView::create();
    sheet->showInView(host);
    EXPECT_EQ(UIActionSheet::topSheet(), sheet);
    EXPECT_EQ(sheet->shownInView(), host);
    // Index 0 is 确定 in this sheet. After the click the sheet is no longer in shownSheets.
    sheet->clickButtonAtIndex(0);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"sheet 确定 0"}));
    EXPECT_TRUE(UIActionSheet::shownSheets().empty());
}

TEST_F(ApplicationTest, ScreenAndDeviceDefaultsAndTestSetters) {
    auto screen = UIScreen::mainScreen();
    // Defaults to 375 by 667 at scale 2. setSize changes the shared screen, which TearDown resets.
    EXPECT_EQ(screen->bounds(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(screen->scale(), 2);
    screen->setSize({320, 568});
    EXPECT_EQ(UIScreen::mainScreen()->bounds().size, CGSizeMake(320, 568));

    auto device = UIDevice::currentDevice();
    // The device defaults to model iPhone, system 9.0 and a non-empty machine identifier.
    // resetForTesting brings the version back.
    EXPECT_EQ(device->model(), "iPhone");
    EXPECT_EQ(device->systemVersion(), "9.0");
    EXPECT_FALSE(device->machineIdentifier().empty());
    device->setSystemVersion("10.3");
    device->setMachineIdentifier("iPhone8,1");
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "10.3");
    UIDevice::resetForTesting();
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "9.0");
}

TEST_F(ApplicationTest, ImagesDecodeEncodeAndRefuseOversizedPictures) {
    // A 3 by 2 red image at 0.5 alpha. After the PNG round trip, alpha reads about 0.5 × 255 =
    // 127.5, so 128 ± 1 is accepted.
    auto red = UIImage::imageWithColor(UIColor::create(1, 0, 0, 0.5), {3, 2});
    EXPECT_EQ(red->size(), CGSizeMake(3, 2));
    auto png = UIImagePNGRepresentation(red);
    ASSERT_TRUE(png.has_value());
    auto decoded = UIImage::imageWithData(*png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->size(), CGSizeMake(3, 2));
    auto pixel = decoded->rgbaAt(2, 1);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NEAR(pixel[3], 128, 1);

    auto jpeg = UIImageJPEGRepresentation(UIImage::imageWithColor(UIColor::blueColor(), {8, 8}), 0.8);
    ASSERT_TRUE(jpeg.has_value());
    // JPEG data starts with the start-of-image marker FF D8.
    EXPECT_EQ(jpeg->substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(UIImage::imageWithData(*jpeg)->size(), CGSizeMake(8, 8));

    EXPECT_EQ(UIImage::imageWithData("not an image"), nullptr);
    EXPECT_EQ(UIImage::imageWithData(""), nullptr);
    // pngClaimingSize sets the size in the PNG header. Since 2 by 2 still decodes, the refusals of
    // 9000 wide and 100000 tall come from the claimed size alone.
    EXPECT_NE(UIImage::imageWithData(PictureBytes::pngClaimingSize(2, 2)), nullptr);  // the patched header is valid
    EXPECT_EQ(UIImage::imageWithData(PictureBytes::pngClaimingSize(9000, 10)), nullptr);
    EXPECT_EQ(UIImage::imageWithData(PictureBytes::pngClaimingSize(10, 100000)), nullptr);
    EXPECT_EQ(UIImageJPEGRepresentation(nullptr, 1), std::nullopt);
}

TEST_F(ApplicationTest, NamedImagesComeFromTheResourceDirectory) {
    namespace fs = std::filesystem;
    // Resources live under the test's home as PNGs written at the given pixel sizes.
    fs::path dir = fs::path(testHome()) / "Resources";
    fs::create_directories(dir);
    auto write = [&](const std::string& name, CGSize size) {
        std::ofstream(dir / name, std::ios::binary) << *UIImage::imageWithColor(UIColor::redColor(), size)->pngData();
    };
    write("plain.png", {4, 6});
    write("retina@2x.png", {4, 6});
    UIImage::setResourceDirectory(dir.string());
    auto plain = UIImage::imageNamed("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->size(), CGSizeMake(4, 6));
    EXPECT_EQ(UIImage::imageNamed("plain.png"), UIImage::imageNamed("plain.png"));  // cached
    auto retina = UIImage::imageNamed("retina");
    ASSERT_NE(retina, nullptr);
    // The @2x file of 4 by 6 pixels loads at scale 2, so it measures 2 by 3 points. imageNamed
    // finds the .png without the extension being given.
    EXPECT_EQ(retina->scale(), 2);
    EXPECT_EQ(retina->size(), CGSizeMake(2, 3));
    EXPECT_EQ(UIImage::imageNamed("missing"), nullptr);
    EXPECT_EQ(UIImage::imageNamed(""), nullptr);
    EXPECT_EQ(UIImage::imageWithContentsOfFile((dir / "nothing.png").string()), nullptr);
    EXPECT_NE(UIImage::imageWithContentsOfFile((dir / "plain.png").string()), nullptr);

    auto stretchable = plain->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1));
    EXPECT_TRUE(stretchable->isResizable());
    EXPECT_EQ(stretchable->capInsets(), UIEdgeInsetsMake(1, 1, 1, 1));
    EXPECT_FALSE(plain->isResizable());
    // Clears the resource directory so later tests do not look there.
    UIImage::setResourceDirectory("");
}

namespace {

// Its launch starts the pictures downloading.
class PictureDownloadingDelegate : public UIApplicationDelegate {
public:
    // Keeps a reference, so the DownloadsInFlight must outlive the delegate.
    explicit PictureDownloadingDelegate(DownloadsInFlight& pictures) : pictures_(pictures) {}
    bool application_didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override {
        // Starts the downloads through the shared session as launching finishes, so they run
        // inside UIApplicationMain's loop.
        pictures_.start(60, {NSURLSession::sharedSession()});
        return true;
    }

private:
    DownloadsInFlight& pictures_;
};

// A child process running an app whose main loop is stopped once `completedBeforeEnd` pictures are
// stored; it checks nothing of the network outlives UIApplicationMain.
[[noreturn]] void runAppUntilSomePicturesAreStored(int completedBeforeEnd) {
    // The downloads and the ender thread run in real time, so the loop has to as well.
    NSRunLoop::main().useRealClock();
    {
        DownloadsInFlight pictures;
        // Waits for the given number of completions, then asks the main queue to stop the loop.
        // The stop therefore happens on the main thread while other downloads may still be
        // running.
        std::thread ender([&] {
            pictures.waitForCompleted(completedBeforeEnd);
            dispatch_async(dispatch_get_main_queue(), [] { NSRunLoop::main().stop(); });
        });
        // Returns only once the main loop has stopped, and is called with no arguments.
        UIApplicationMain(0, nullptr, [&] { return std::make_shared<PictureDownloadingDelegate>(pictures); });
        // Joined first, so the ender thread no longer uses pictures when ended() runs.
        ender.join();
        pictures.ended();
    }  // the picture server stopped and joined before the process ends
    // The child ends with status 0 only if it got this far, which is what EXPECT_EXIT checks.
    std::exit(0);
}

}  // namespace

TEST_F(ApplicationTest, NoPictureCompletionRunsAfterUIApplicationMainReturns) {
    // The threadsafe style runs each child by executing the test binary again rather than forking
    // the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Stops after 0, 8, 16, 24 and 32 stored pictures, five child runs in all.
    for (int completedBeforeEnd = 0; completedBeforeEnd < 40; completedBeforeEnd += 8) {
        EXPECT_EXIT(runAppUntilSomePicturesAreStored(completedBeforeEnd), ::testing::ExitedWithCode(0), "")
            << "ended after " << completedBeforeEnd << " pictures";
    }
}
