/*
 * End-to-end tests of the app in the SDL window host. They find screens through the home
 * navigation stack and inject clicks, drags, wheel turns, keys, and typed or pasted text. They
 * then check the app's state, the server's requests, and the window's pixels against what the
 * renderer draws. Several tests hold the main run loop on a virtual clock to place input and
 * frames at exact times, and switch back to the real clock at the end. WindowScaleTest checks
 * SDLWindowScale::choose on its own, and the death test runs the app as its executable does, in a
 * child process, then checks what the child saved.
 */
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "AppDelegate.h"
#include "Common/PageJumpManager.h"
#include "Common/UserManager.h"
#include "Common/Views/XPPageViewController.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/NSUserDefaults.h"
#include "MainStoryboard.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Home/SearchViewController.h"
#include "Render/SDLApplicationMain.h"
#include "Render/SDLDoubleClickRule.h"
#include "Render/SDLWindowScale.h"
#include "Render/ViewRenderer.h"
#include "RootViewController.h"
#include "SDK/PagingCarousel.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "SDK/ShareService.h"
#include "Testing/TestHost.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIAlertWindow.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarButton.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIToolbar.h"
#include "UIKit/UIViewControllerTransition.h"
#include "UIKit/UIWindow.h"
#include "support/DecodeGate.h"
#include "support/PictureBytes.h"
#include "window/WindowTestCase.h"

namespace {

class WindowTest : public WindowTestCase {
protected:
    // The login screen, opened from the home tab; its phone and password fields.
    struct LoginFields {
        std::shared_ptr<UITextField> phone, password;
    };
    // Hidden text fields are dropped before counting, and exactly two must remain. The secure one
    // is taken as the password, whatever order the view search returned them in. On any failure
    // both fields come back empty.
    LoginFields openLogin() {
        EXPECT_TRUE(homeList());
        PageJumpManager::goToLogin(root->homeViewController().get(), false);
        std::shared_ptr<LoginViewController> login;
        EXPECT_TRUE(pumpUntil(
            [&] { return (login = std::dynamic_pointer_cast<LoginViewController>(topScreen())) != nullptr; }));
        EXPECT_TRUE(settle());
        if (!login) return {};
        auto fields = TestHost::findViews<UITextField>(login->view());
        std::erase_if(fields, [](const auto& field) { return !TestHost::isVisibleOnScreen(*field); });
        EXPECT_EQ(fields.size(), 2u);
        if (fields.size() != 2) return {};
        if (fields[0]->isSecureTextEntry()) std::swap(fields[0], fields[1]);
        return {fields[0], fields[1]};
    }
    // Every pixel the renderer draws opaque is shown as drawn (the rest is seen through to black).
    void expectWindowShowsWhatTheRendererDraws(const std::string& when) {
        // Both images are taken at the same window size and the host's scale, so they can be
        // compared pixel by pixel.
        auto shown = host->windowPixels();
        auto drawn = renderView(*window, host->scale());
        ASSERT_TRUE(shown && drawn) << when;
        ASSERT_EQ(shown->width, drawn->width) << when;
        ASSERT_EQ(shown->height, drawn->height) << when;
        size_t opaque = 0;
        size_t different = 0;
        for (int y = 0; y < drawn->height; ++y) {
            for (int x = 0; x < drawn->width; ++x) {
                uint32_t expected = drawn->at(x, y);
                // The low byte holds alpha, and only fully opaque drawn pixels are compared.
                if ((expected & 0xFF) != 0xFF) continue;
                ++opaque;
                if (shown->at(x, y) != expected) ++different;
            }
        }
        // Opaque pixels must make up more than nine tenths of the image, so the comparison covers
        // most of the window. For a 375 × 667 window that means more than 225112 pixels.
        EXPECT_GT(opaque, static_cast<size_t>(drawn->width * drawn->height * 9 / 10)) << when;
        EXPECT_EQ(different, 0u) << when;
    }
};

TEST_F(WindowTest, ClickOnAProjectRowOpensItsDetailAndEscapeGoesBack) {
    auto list = homeList();
    ASSERT_TRUE(list);
    auto cell = list->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    click(visibleCenter(*cell));
    ASSERT_TRUE(pumpUntil([&] { return std::dynamic_pointer_cast<DetailViewController>(topScreen()) != nullptr; }));
    EXPECT_EQ(stackDepth(), 2u);

    key(SDLK_ESCAPE);
    EXPECT_TRUE(pumpUntil([&] { return stackDepth() == 1; }));
    // At the first screen there is nowhere further back to go.
    key(SDLK_ESCAPE);
    ASSERT_TRUE(settle());
    EXPECT_EQ(stackDepth(), 1u);
}

// Whether the window shows the picture moved right by `offset` pixels where it lies (opaque parts only;
// a picture's filtering may round a channel differently at another place).
bool showsMovedRight(const RenderedPixels& shown, const RenderedPixels& picture, int offset) {
    // Each of the four bytes may differ by at most 1; for example, 0x10203040 and 0x11203F40 count
    // as close.
    const auto close = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1)
                return false;
        return true;
    };
    // Columns left of the offset are not checked, because a picture moved right leaves them to
    // whatever lay behind it.
    for (int y = 0; y < picture.height; ++y)
        for (int x = offset; x < picture.width; ++x) {
            uint32_t expected = picture.at(x - offset, y);
            if ((expected & 0xFF) == 0xFF && !close(shown.at(x, y), expected)) return false;
        }
    return true;
}

TEST_F(WindowTest, AnOpenedScreenSlidesInFromTheRightAndThenShowsAsDrawn) {
    auto list = homeList();
    ASSERT_TRUE(list);
    auto cell = list->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    auto& loop = NSRunLoop::main();
    loop.useVirtualClock(loop.now());  // held at the middle of the slide
    click(visibleCenter(*cell));
    // Advances half the transition's duration on the held clock; one turn then draws the frame at
    // the middle of the slide.
    loop.advance(UIViewControllerTransition::kDuration / 2);
    host->runOnce(0);
    auto shown = host->windowPixels();
    auto incoming = renderScreen(host->scale());
    loop.useRealClock();
    ASSERT_TRUE(shown && incoming);
    int offset = 0;
    // The search starts at 1 because an offset of 0 means nothing was found, and it stops at the
    // first candidate that matches.
    for (int candidate = 1; candidate < incoming->width && offset == 0; ++candidate)
        if (showsMovedRight(*shown, *incoming, candidate)) offset = candidate;
    EXPECT_GT(offset, 0) << "the new screen shows part of the way in from the right";

    // Once everything has settled the slide is over, and the whole window must match the renderer.
    ASSERT_TRUE(settle());
    expectWindowShowsWhatTheRendererDraws("in place");
}

// Clicks are judged by when they were made, on the loop's clock, not by when the loop handles them.
TEST_F(WindowTest, ClicksMadeAcrossAScreenChangeNeverReachTheScreenThatCameIn) {
    ASSERT_TRUE(homeList());
    auto detail = openRaisingProject();
    ASSERT_TRUE(detail);
    const CGPoint follow = visibleCenter(*detail->toolBar.lock()->subscribeButton());
    const auto loginShows = [&] { return std::dynamic_pointer_cast<LoginViewController>(topScreen()) != nullptr; };
    auto& loop = NSRunLoop::main();
    // Clicks are placed by their made-at times on the held clock, and the loop turns without the
    // clock moving. So the two clicks are 0.38 s apart on the loop's clock, however long the pump
    // takes in wall time.
    loop.useVirtualClock(loop.now());

    // A slow double click on 关 注, its presses 0.38 s apart: the login that the first click opened is in
    // place before the second.
    const double opened = loop.now();
    clickMadeAt(follow, opened);
    ASSERT_TRUE(pumpUntil(loginShows));
    loop.advance(0.38);
    clickMadeAt(follow, opened + 0.38);
    loop.advance(1);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(loginShows());
    // The login has a control under the point, so the second click would have hit it had it been
    // delivered there. The absence of any platform login and of a logged-in user shows that it was
    // not delivered.
    EXPECT_TRUE(window->controlForTouchAtPoint(follow)) << "the second click fell on a button of the login";
    for (const auto& call : ShareService::recordedCalls()) EXPECT_NE(call.name, "loginWithPlatform");
    EXPECT_FALSE(UserManager::defaultManager()->isLogin());

    // Back to the project: a click made while the login slides out but handled after that is dropped, a
    // click made after it is taken.
    const double closing = loop.now();
    ASSERT_TRUE(UIKeyboardInput::goBack());
    ASSERT_TRUE(pumpUntil([&] { return topScreen() == detail; }));
    loop.advance(1);
    clickMadeAt(follow, closing + 0.2);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(loginShows()) << "a click made during the change opened the login";
    // Made at the current time, after the slide has ended, this click must reach the project and
    // open the login again.
    clickMadeAt(follow, loop.now());
    EXPECT_TRUE(pumpUntil(loginShows)) << "a click made after the change was dropped";
    loop.useRealClock();
}

TEST_F(WindowTest, DraggingAListScrollsItAndAPullPastTheTopRefreshesIt) {
    auto list = homeList();
    ASSERT_TRUE(list);
    CGPoint middle = visibleCenter(*list);
    double before = list->contentOffset().y;

    // Dragging up by 200 points must raise the content offset by 200, within a point.
    drag(middle, {middle.x, middle.y - 200});
    ASSERT_TRUE(pumpUntil([&] { return !list->isDecelerating(); }));
    EXPECT_NEAR(list->contentOffset().y, before + 200, 1.0);
    EXPECT_EQ(stackDepth(), 1u) << "a drag that started on a row does not select it";

    // The wheel scrolls back up, never past the top.
    wheel(middle, 20);
    // The offset is checked right after the wheel's single turn, so clamping at the top has to
    // happen at once.
    EXPECT_EQ(list->contentOffset().y, list->minimumContentOffset().y);

    auto header = refreshHeader(*list);
    ASSERT_TRUE(header);
    // The request count before the pull; the refresh shows up as a further /opennews/ request.
    size_t requests = apiRequestCount();
    drag(middle, {middle.x, middle.y + 200});
    EXPECT_TRUE(pumpUntil([&] { return apiRequestCount() > requests; })) << "the pull asked for the list again";
    EXPECT_TRUE(pumpUntil([&] { return !header->isRefreshing() && !list->isDecelerating(); }));
    EXPECT_EQ(list->contentOffset().y, list->minimumContentOffset().y) << "it bounced back";
}

TEST_F(WindowTest, TypingIntoTheSearchBarAndReturnShowsResults) {
    ASSERT_TRUE(homeList());
    auto home = root->homeViewController();
    click(visibleCenter(*home->searchBar()));
    std::shared_ptr<SearchViewController> search;
    ASSERT_TRUE(
        pumpUntil([&] { return (search = std::dynamic_pointer_cast<SearchViewController>(topScreen())) != nullptr; }));
    ASSERT_TRUE(settle());
    click(visibleCenter(*search->searchBar()));
    ASSERT_TRUE(search->searchBar()->isFirstResponder());

    // The text arrives as one SDL text input event of UTF-8 bytes. The x is then taken back with
    // Backspace, leaving the two characters.
    typeText("助学");
    typeText("x");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(search->searchBar()->text(), "助学");
    // Return submits the search, and the results count as shown once the list has any row.
    key(SDLK_RETURN);
    auto results = search->projectListVC()->tableView();
    EXPECT_TRUE(pumpUntil([&] { return results->numberOfRowsInSection(0) > 0; }));
}

TEST_F(WindowTest, AnAlertShowsOverTheDimmedScreenAndOnlyItsButtonTakesAClick) {
    struct Answers : UIAlertViewDelegate {
        std::vector<int64_t> clicked;
        void alertView_clickedButtonAtIndex(UIAlertView&, int64_t index) override { clicked.push_back(index); }
    };
    auto list = homeList();
    ASSERT_TRUE(list);
    auto cell = list->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    // A point at the left edge, used later for the dimming check; (187, 333) is the middle of a
    // 375 × 667 screen.
    const CGPoint corner{4, 120};
    auto before = host->windowPixels();
    ASSERT_TRUE(before);

    auto answers = std::make_shared<Answers>();
    auto alert = UIAlertView::create("提示", "网络错误", answers, "确定");
    alert->show();
    ASSERT_TRUE(settle());
    auto shown = host->windowPixels();
    auto drawn = renderScreen(host->scale());
    ASSERT_TRUE(shown && drawn);
    for (CGPoint point : {corner, CGPointMake(187, 333)}) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        EXPECT_EQ(shown->at(static_cast<int>(point.x), static_cast<int>(point.y)),
                  drawn->at(static_cast<int>(point.x), static_cast<int>(point.y)));
    }
    // Compares the top byte at the edge point before and after the alert; a lower value means the
    // screen under the alert was darkened.
    EXPECT_LT(shown->at(4, 120) >> 24, before->at(4, 120) >> 24) << "the screen under the alert is dimmed";

    click(visibleCenter(*cell));
    ASSERT_TRUE(settle());
    EXPECT_EQ(stackDepth(), 1u) << "the row under the alert took no click";
    EXPECT_TRUE(alert->isVisible());

    std::shared_ptr<UIButton> confirm;
    // The button is found by its title among the views of the alert's own window, not the app's
    // window.
    for (const auto& button : TestHost::findViews<UIButton>(UIAlertWindow::current()))
        if (button->currentTitle() == "确定") confirm = button;
    ASSERT_TRUE(confirm);
    click(visibleCenter(*confirm));
    auto& loop = NSRunLoop::main();
    const double confirmedAt = loop.now();
    ASSERT_TRUE(pumpUntil([&] { return !alert->isVisible(); }));
    EXPECT_EQ(answers->clicked, std::vector<int64_t>{0});
    // The next click is a click of its own, well past the double-click time of the one on 确定 (input is
    // stamped in whole milliseconds).
    ASSERT_TRUE(pumpUntil([&] { return loop.now() > confirmedAt + SDLDoubleClickRule::kDoubleClickTime + 0.05; }));
    click(visibleCenter(*cell));
    // A second screen on the stack shows that the row took the click once the alert was gone.
    EXPECT_TRUE(pumpUntil([&] { return stackDepth() == 2; })) << "the screen takes clicks again";
}

TEST_F(WindowTest, ADragOnTheHomeBannerMovesTheBannerAndNotTheCategoryPage) {
    ASSERT_TRUE(homeList());
    std::shared_ptr<PagingCarousel> banner;
    // The last visible carousel found is taken as the banner.
    for (const auto& found : TestHost::findViews<PagingCarousel>(window))
        if (TestHost::isVisibleOnScreen(*found)) banner = found;
    ASSERT_TRUE(banner);
    ASSERT_GT(banner->numberOfItems(), 1);
    auto pages = root->homeViewController()->pageViewController();
    const CGRect area = banner->convertRectToView(banner->bounds(), nullptr);
    const double y = area.origin.y + 40;
    // A leftward horizontal drag, 40 points below the banner's top, from 40 points inside its
    // right edge to 60 points inside its left edge. It must advance the banner to item 1 while the
    // category pager stays on page 0 at offset (0, 0).
    drag({CGRectGetMaxX(area) - 40, y}, {area.origin.x + 60, y});
    ASSERT_TRUE(pumpUntil([&] { return !banner->trackView()->isDecelerating(); }));
    EXPECT_EQ(banner->currentItemIndex(), 1);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_EQ(pages->scrollView()->contentOffset(), CGPointMake(0, 0));
}

TEST_F(WindowTest, TheWindowShowsWhatTheRendererDraws) {
    ASSERT_TRUE(homeList());
    expectWindowShowsWhatTheRendererDraws("at rest");
    // At a scale of 1 the window is exactly the phone's 375 points wide.
    EXPECT_EQ(host->windowPixels()->width, 375);
}

TEST_F(WindowTest, ScrollingReusesTheCellsPicturesAndAChangedCellIsShownChanged) {
    auto list = homeList();
    ASSERT_TRUE(list);
    // Waits up to 3 s for pending timers to drain; the result is not checked.
    pumpUntil([] { return NSRunLoop::main().pendingTimerCount() == 0; }, 3);
    size_t reused = host->layerCache().reuseCount();
    CGPoint middle = visibleCenter(*list);
    drag(middle, {middle.x, middle.y - 150});
    ASSERT_TRUE(pumpUntil([&] { return !list->isDecelerating(); }));
    EXPECT_GT(host->layerCache().reuseCount(), reused) << "cells that only moved were not drawn again";
    expectWindowShowsWhatTheRendererDraws("after a drag");

    std::shared_ptr<UILabel> title;
    // A depth-first search that keeps the first visible label with text, starting from the middle
    // visible cell.
    std::function<void(const std::shared_ptr<UIView>&)> findLabel = [&](const std::shared_ptr<UIView>& view) {
        auto label = std::dynamic_pointer_cast<UILabel>(view);
        if (!title && label && !label->text().empty() && !label->isHidden()) title = label;
        for (const auto& subview : view->subviews()) findLabel(subview);
    };
    auto cells = list->visibleCells();
    findLabel(cells[cells.size() / 2]);
    ASSERT_TRUE(title);
    auto before = host->windowPixels();
    // The change is posted to the run loop so it runs during a loop turn, and settle then waits
    // for its redraw.
    NSRunLoop::main().post([title] { title->setText("窗口里改过的标题"); });
    ASSERT_TRUE(settle());
    auto after = host->windowPixels();
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->argb, after->argb) << "the changed cell was drawn again";
    expectWindowShowsWhatTheRendererDraws("after a cell changed");
}

TEST_F(WindowTest, TheFocusedSearchBarShowsABlinkingCaretAtTheEndOfItsTextInsideTheField) {
    ASSERT_TRUE(homeList());
    EXPECT_FALSE(host->caret().shownRect());
    auto home = root->homeViewController();
    click(visibleCenter(*home->searchBar()));
    std::shared_ptr<SearchViewController> search;
    ASSERT_TRUE(
        pumpUntil([&] { return (search = std::dynamic_pointer_cast<SearchViewController>(topScreen())) != nullptr; }));
    ASSERT_TRUE(settle());
    auto bar = search->searchBar();
    click(visibleCenter(*bar));
    ASSERT_TRUE(bar->isFirstResponder());
    CGRect field = bar->searchField()->convertRectToView(bar->searchField()->bounds(), nullptr);
    // The caret must lie inside the field, with 0.01 allowed for rounding, and be at least 10
    // points tall.
    auto inField = [&](CGRect caret) {
        return CGRectContainsRect(CGRectInset(field, -0.01, -0.01), caret) && caret.size.height >= 10;
    };

    ASSERT_TRUE(pumpUntil([&] { return host->caret().shownRect().has_value(); }));
    CGRect empty = *host->caret().shownRect();
    EXPECT_TRUE(inField(empty));
    auto pixels = host->windowPixels();
    ASSERT_TRUE(pixels);
    // Samples one unit right of the caret's left edge, at mid-height. With alpha in the low byte,
    // bits 8 to 15 hold blue and the top byte holds red.
    uint32_t caretPixel = pixels->at(static_cast<int>(empty.origin.x + 1), static_cast<int>(CGRectGetMidY(empty)));
    EXPECT_GT(caretPixel >> 8 & 0xFF, (caretPixel >> 24) + 100) << std::hex << caretPixel << ": the tint's blue";

    typeText("助学");
    ASSERT_TRUE(host->caret().shownRect());
    CGRect typed = *host->caret().shownRect();
    EXPECT_GT(typed.origin.x, empty.origin.x + 20) << "after the two characters";
    EXPECT_TRUE(inField(typed));

    // It blinks: hidden, then shown again, each a frame of its own.
    uint64_t frames = host->frameCount();
    EXPECT_TRUE(pumpUntil([&] { return !host->caret().shownRect(); }, 3));
    EXPECT_TRUE(pumpUntil([&] { return host->caret().shownRect().has_value(); }, 3));
    EXPECT_GE(host->frameCount(), frames + 2);

    // This text is much wider than the field, yet the caret must still stay within the field's
    // rectangle.
    typeText("这是一段比搜索框宽得多的文字用来看插入点是否留在框里");
    ASSERT_TRUE(host->caret().shownRect());
    EXPECT_TRUE(inField(*host->caret().shownRect()));

    NSRunLoop::main().post([bar] { bar->resignFirstResponder(); });
    ASSERT_TRUE(settle());
    EXPECT_FALSE(host->caret().shownRect());
    EXPECT_FALSE(host->caret().secondsUntilBlink(NSRunLoop::main().now())) << "nothing blinks any more";
}

TEST_F(WindowTest, TabMovesTheTypingFromThePhoneFieldToThePasswordField) {
    auto [phone, password] = openLogin();
    ASSERT_TRUE(phone && password);
    // The field's top edge in window coordinates, used to check that Tab order runs down the
    // layout.
    auto top = [](const auto& field) { return field->convertRectToView(field->bounds(), nullptr).origin.y; };
    ASSERT_LT(top(phone), top(password)) << "Tab goes down the form";

    click(visibleCenter(*phone));
    ASSERT_TRUE(phone->isFirstResponder());
    typeText("abc138");  // the phone field's number pad has no letters
    // Letters are dropped and digits kept: 138 followed by 00000000 gives 13800000000, eleven
    // digits.
    typeText("00000000");
    key(SDLK_TAB);
    EXPECT_TRUE(password->isFirstResponder());
    typeText("secret");
    EXPECT_EQ(phone->text(), "13800000000");
    EXPECT_EQ(password->text(), "secret");
    // Left Shift with Tab goes back up to the phone field.
    key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_TRUE(phone->isFirstResponder());
}

TEST_F(WindowTest, CtrlVShiftInsertAndTheMiddleButtonPasteIntoTheFocusedFieldThroughItsRules) {
    auto [phone, password] = openLogin();
    ASSERT_TRUE(phone && password);

    click(visibleCenter(*phone));
    ASSERT_TRUE(phone->isFirstResponder());
    ASSERT_EQ(SDL_SetClipboardText("138 0013 8000"), 0);
    key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(phone->text(), "") << "13 characters are past the field's 11: refused whole, not cut to digits";
    ASSERT_EQ(SDL_SetClipboardText("1380013\n8000"), 0);
    // Shift+Insert pastes as well. The 12-character text without its line break is 13800138000,
    // exactly eleven digits.
    key(SDLK_INSERT, KMOD_LSHIFT);
    EXPECT_EQ(phone->text(), "13800138000") << "the line break is left out of a one-line field";

    click(visibleCenter(*password));
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler sdlKeepsItsCopy;  // without a display, SDL 2.26 never frees its selection's copy
#endif
        ASSERT_EQ(SDL_SetPrimarySelectionText("pass 1234"), 0);
    }
    // This middle press carries no coordinates. The primary selection goes into the password
    // field, which has focus, and the phone field's text stays as it was.
    SDL_Event middle{};
    middle.type = SDL_MOUSEBUTTONDOWN;
    middle.button.windowID = host->windowID();
    middle.button.button = SDL_BUTTON_MIDDLE;
    middle.button.state = SDL_PRESSED;
    SDL_PushEvent(&middle);
    host->runOnce(0);
    EXPECT_EQ(password->text(), "pass 1234");
    EXPECT_EQ(phone->text(), "13800138000");
}

TEST_F(WindowTest, NothingIsRedrawnWhileNothingChanges) {
    ASSERT_TRUE(homeList());
    // Waits up to 3 s for pending timers to drain before measuring; the result is not checked.
    pumpUntil([] { return NSRunLoop::main().pendingTimerCount() == 0; }, 3);
    // Pictures go on arriving for a while after the rows show: wait for a moment without a frame, which a
    // window that redraws an unchanged screen never has.
    uint64_t frames = host->frameCount();
    bool quiet = false;
    // Runs at most 20 rounds of 0.3 s, about 6 s in all; the first round with no new frame ends
    // the loop.
    for (int round = 0; round < 20 && !quiet; ++round) {
        frames = host->frameCount();
        pump(0.3);
        quiet = host->frameCount() == frames;
    }
    // Quiet is required only when no timer is pending, because a timer that comes due may change
    // the screen and draw a frame.
    if (NSRunLoop::main().pendingTimerCount() == 0) {
        EXPECT_TRUE(quiet);
    }
    click({2, 300});  // any input may change the screen
    // frames holds the count from the start of the last round, so any frame drawn for the click
    // raises the total above it.
    EXPECT_GT(host->frameCount(), frames);
}

TEST_F(WindowTest, AShownSpinnerIsDrawnAgainAtEachTickAndNotOnceItStopsOrHides) {
    ASSERT_TRUE(homeList());
    auto& loop = NSRunLoop::main();
    // The held clock lets the test step the spinner one tick at a time.
    loop.useVirtualClock(loop.now());
    auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    spinner->setFrame(CGRectMake(170, 300, 20, 20));
    window->addSubview(spinner);
    spinner->startAnimating();
    host->runOnce(0);
    // One turn first draws anything pending. The count is then taken across a 1/12 s advance and
    // one more turn, so the result is the number of frames a single tick caused.
    auto framesAfterATick = [&] {
        host->runOnce(0);
        uint64_t frames = host->frameCount();
        loop.advance(1.0 / 12);
        host->runOnce(0);
        return host->frameCount() - frames;
    };
    // The pixels before the tick, kept to show that the frame drawn afterwards differs.
    auto turned = host->windowPixels();
    EXPECT_EQ(framesAfterATick(), 1u);
    ASSERT_TRUE(turned);
    EXPECT_NE(host->windowPixels()->argb, turned->argb) << "its ticks stepped on";
    uint64_t frames = host->frameCount();
    host->runOnce(0);
    EXPECT_EQ(host->frameCount(), frames) << "nothing to draw within a tick";

    // While fully transparent, a running spinner's ticks must draw nothing; once stopped and
    // visible again, it must also draw nothing.
    spinner->setAlpha(0);
    EXPECT_EQ(framesAfterATick(), 0u) << "transparent";
    spinner->setAlpha(1);
    spinner->stopAnimating();
    EXPECT_EQ(framesAfterATick(), 0u) << "stopped";
    // The spinner is removed and the real clock restored, leaving the window and loop as the
    // fixture set them.
    spinner->removeFromSuperview();
    loop.useRealClock();
}

// A window of another shape than the phone shows the whole screen as large as it fits, centred, with plain
// room beside it; clicks on the screen land where they point.
TEST_F(WindowTest, AWideShortWindowShowsTheWholeScreenAndTakesClicksWhereTheyPoint) {
    ASSERT_TRUE(homeList());
    // Resizing to 1000 × 600 makes the host rescale; the pump waits until a frame 1000 pixels wide
    // exists.
    SDL_SetWindowSize(SDL_GetWindowFromID(host->windowID()), 1000, 600);
    ASSERT_TRUE(pumpUntil([&] { return host->windowPixels() && host->windowPixels()->width == 1000; }));
    // The screen's 667-point height fills the 600-pixel height, so the scale is 600 / 667 ≈
    // 0.8996. Its 375 points become about 337.3 pixels, which the host makes 338, leaving (1000 −
    // 338) / 2 = 331 pixels of room on the left.
    const double scale = 600.0 / 667;
    EXPECT_NEAR(host->scale(), scale, 1e-9);
    const SDL_Rect screen = host->screenRect();
    EXPECT_EQ(screen.h, 600);
    EXPECT_EQ(screen.w, 338);  // 337.3 points' worth
    EXPECT_EQ(screen.x, (1000 - 338) / 2);
    ASSERT_TRUE(settle());

    auto shown = host->windowPixels();
    auto drawn = renderScreen(host->scale());
    ASSERT_TRUE(shown && drawn);
    ASSERT_EQ(drawn->width, screen.w);
    ASSERT_EQ(drawn->height, screen.h);
    size_t different = 0;
    for (int y = 0; y < drawn->height; ++y)
        for (int x = 0; x < drawn->width; ++x)
            if ((drawn->at(x, y) & 0xFF) == 0xFF && shown->at(screen.x + x, y) != drawn->at(x, y)) ++different;
    EXPECT_EQ(different, 0u) << "the screen, its tab bar included, as the renderer draws it";
    // Half-way across the left margin, at x 165, the pixel must be opaque black.
    EXPECT_EQ(shown->at(screen.x / 2, 300), 0x000000FFu) << "plain black room beside it";

    auto buttons = TestHost::findViews<UITabBarButton>(root->tabBar());
    ASSERT_GE(buttons.size(), 2u);
    auto last = buttons.back();
    CGPoint point = visibleCenter(*last);
    // A point in screen points maps into the window by multiplying by the scale and adding the
    // screen's origin.
    click({screen.x + point.x * scale, screen.y + point.y * scale});
    EXPECT_EQ(root->selectedIndex(), buttons.size() - 1);
}

// The first window's scale: as asked up to 4, else the display's; never larger than the display's usable
// area holds; a scale asked for and not given is said in the log.
TEST(WindowScaleTest, TheFirstWindowFitsTheDisplayAndAScaleNotGivenIsSaid) {
    const CGSize phone{375, 667};
    struct Case {
        const char* requested;
        double displayScale;
        CGSize usable;
        double scale;
        bool noted;
    };
    // Traced cases: "2" on 1600 × 1200 would need 750 × 1334, which is too tall, while 667 × 1.75
    // = 1167.25 fits. "7" on 3840 × 2160 is first capped at 4; 667 × 3 = 2001 then fits, while 667
    // × 4 = 2668 does not. "1" on 1280 × 600 becomes 600 / 667 so that the 667 points fill 600
    // pixels. "x" cannot be read, so it gets the display's 1 and is noted.
    const Case cases[] = {
        {nullptr, 1, {1600, 1200}, 1, false},     {"2", 1, {2560, 1600}, 2, false},
        {"2", 1, {1600, 1200}, 1.75, true},  // 750 × 1334 would not fit
        {"7", 1, {3840, 2160}, 3, true},     // capped at 4, then lowered to fit
        {"7", 1, {4000, 4000}, 4, true},          {"1.5", 2, {1600, 1200}, 1.5, false},
        {nullptr, 2, {1366, 700}, 1, false},  // the display's own lowered too
        {"1", 1, {1280, 600}, 600.0 / 667, true}, {"x", 1, {1600, 1200}, 1, true},
        {nullptr, 1.5, {0, 0}, 1.5, false},  // the usable area unknown
    };
    for (const Case& c : cases) {
        auto choice = SDLWindowScale::choose(c.requested, c.displayScale, c.usable, phone);
        std::string what = std::string(c.requested ? c.requested : "unset") + " on " +
                           std::to_string(static_cast<int>(c.usable.width)) + "x" +
                           std::to_string(static_cast<int>(c.usable.height));
        EXPECT_DOUBLE_EQ(choice.scale, c.scale) << what;
        EXPECT_EQ(!choice.note.empty(), c.noted) << what << ": " << choice.note;
        // The fit is checked only when the usable area is known; a zero width stands for unknown.
        if (c.usable.width > 0) {
            EXPECT_LE(phone.width * choice.scale, c.usable.width) << what;
            EXPECT_LE(phone.height * choice.scale, c.usable.height) << what;
        }
    }
}

// Built on AppInWindowTestCase, so the parent opens no window; the child starts the app as its
// executable does.
class WindowDeathTest : public AppInWindowTestCase {};

// The app heard it is ending: the pictures held at their pieces may go on (the delegate hears it before
// the preferences are saved, the network ends and the decodes are told to stop).
class AppDelegateOpeningTheGateAtTheEnd : public AppDelegate {
public:
    explicit AppDelegateOpeningTheGateAtTheEnd(DecodeGate& gate) : gate_(gate) {}
    void applicationWillTerminate(UIApplication& application) override {
        AppDelegate::applicationWillTerminate(application);
        gate_.open();
    }

private:
    // A reference: the gate lives in the child's block, and SDLApplicationMain has returned before
    // that block goes on, so the gate outlives every use through this delegate.
    DecodeGate& gate_;
};

TEST_F(WindowDeathTest, ClosingTheWindowWhilePicturesDecodeEndsTheAppAtOnceAndKeepsItsPreferences) {
    // The child runs this test again from the start, with a home of its own: it is told to use this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The overwrite flag is 0 because the child reruns the test and reaches this line again. The
    // parent's value stands, so both processes share one home directory.
    setenv("CARIVO_WINDOW_TEST_HOME", NSHomeDirectory().c_str(), 0);  // the child keeps the parent's
    // In the child, home and defaults are reset to the shared home, the same picture is queued for
    // decoding three times, and the child exits with 3 if two decodes do not reach the gate. The
    // exit code is 0 only when SDLApplicationMain returned 0 and fewer than 30 pieces reached the
    // gate; otherwise it is 4.
    EXPECT_EXIT(
        {
            setenv("CARIVO_HOME", std::getenv("CARIVO_WINDOW_TEST_HOME"), 1);
            NSResetHomeDirectoryForTesting();
            NSUserDefaults::resetStandardUserDefaultsForTesting();
            NSRunLoop::main().adoptCurrentThreadAsMain();
            NSRunLoop::main().useRealClock();
            // Each of its scans starts a piece of its own: drawn thirty times, a good part of a second.
            constexpr size_t kScans = 30;
            const std::string picture = PictureBytes::progressiveJPEG(4000, 3000, kScans);
            // Two decode, held at their first piece until the app is ending; the third, and the list's
            // pictures, wait for a thread.
            DecodeGate gate;
            for (int i = 0; i < 3; ++i) UIImageDecodeQueue::decode(picture, [](std::shared_ptr<UIImage>) {});
            if (!gate.waitForArrivals(2)) std::_Exit(3);
            NSRunLoop::main().schedule(0.5, [] {
                // Half a second into the run loop, a value is stored and SDL_QUIT is pushed, as
                // closing the window does; the parent later expects that value to have been kept.
                NSUserDefaults::standardUserDefaults().setString("kept", "windowTestValue");
                SDL_Event close{};
                close.type = SDL_QUIT;
                SDL_PushEvent(&close);
            });
            const int code = SDLApplicationMain(
                0, nullptr, [&] { return std::make_shared<AppDelegateOpeningTheGateAtTheEnd>(gate); });
            server.reset();  // its workers may still be serving pictures; they end before the process does
            // The decodes stopped at their next piece instead of running to their ends.
            std::exit(code == 0 && gate.arrivals() < kScans ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
    unsetenv("CARIVO_WINDOW_TEST_HOME");
    // Defaults are reset before reading, so the value has to come from what the child saved in the
    // shared home.
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("windowTestValue").value_or(""), "kept");
}

}  // namespace
