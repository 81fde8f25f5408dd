/*
 * Times drawing and label sizing on two kinds of screen. The first is a made-up 375 × 667 screen
 * of 50 rows with four labels each, used for whole renders at scale 2 and for measuring every
 * label. The second is the app's stored home screen, which StoredHomeScreen builds in a window and
 * tears down when it goes out of scope. That screen is drawn either straight to pixels or to a PNG
 * file, so the gap between the two timings is the PNG writing.
 */
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Common/AppTheme.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Foundation/NSRunLoop.h"
#include "MainStoryboard.h"
#include "Render/ViewRenderer.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UIWindow.h"
#include "support/BenchSupport.h"
#include "support/StoredHome.h"

namespace {
// A 375 × 667 screen of 50 rows, each with four labels (title, two lines of detail, amount).
std::shared_ptr<UIView> makeScreen() {
    auto screen = UIView::create(CGRectMake(0, 0, 375, 667));
    screen->setBackgroundColor(UIColor::whiteColor());
    for (int row = 0; row < 50; ++row) {
        // Fifty rows of 13.3 points stack to 665 points, just inside the 667-point screen.
        auto cell = UIView::create(CGRectMake(0, row * 13.3, 375, 13.3));
        cell->setBackgroundColor(row % 2 ? UIColor::whiteColor() : UIColor::create(0.95, 0.95, 0.95));
        const std::string texts[] = {"爱心助学计划 第" + std::to_string(row) + "期",
                                     "为山区儿童提供学习用品和营养午餐，帮助他们完成学业。",
                                     "Target 100000.0 — raised 42%", "¥" + std::to_string(1000 + row * 37)};
        // Each label's column ends before the next begins: 8+90=98, 100+125=225, 230+85=315 and
        // 320+50=370, all within the 375-point width.
        const double xs[] = {8, 100, 230, 320};
        const double widths[] = {90, 125, 85, 50};
        for (int i = 0; i < 4; ++i) {
            auto label = UILabel::create(CGRectMake(xs[i], 0, widths[i], 13.3));
            label->setText(texts[i]);
            label->setFont(i == 0 ? UIFont::boldSystemFontOfSize(11) : UIFont::systemFontOfSize(10));
            label->setTextColor(i == 3 ? UIColor::redColor() : UIColor::darkGrayColor());
            label->setTextAlignment(i == 3 ? NSTextAlignment::Right : NSTextAlignment::Left);
            cell->addSubview(label);
        }
        screen->addSubview(cell);
    }
    return screen;
}
}  // namespace

static void BM_RenderScreenWith200Labels(benchmark::State& state) {
    auto screen = makeScreen();
    renderView(*screen, 2);  // warm the font and width caches
    for (auto _ : state) {
        auto pixels = renderView(*screen, 2);
        benchmark::DoNotOptimize(pixels);
    }
}
BENCHMARK(BM_RenderScreenWith200Labels)->Unit(benchmark::kMillisecond);

static void BM_LayoutLabelsWithPango(benchmark::State& state) {
    auto screen = makeScreen();
    for (auto _ : state) {
        double total = 0;
        for (const auto& cell : screen->subviews()) {
            for (const auto& view : cell->subviews()) {
                // The cast holds because makeScreen puts only labels inside its rows. A height of
                // 0 leaves only the 200-point width to bound each measured size.
                total += static_cast<UILabel&>(*view).sizeThatFits({200, 0}).height;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LayoutLabelsWithPango)->Unit(benchmark::kMillisecond);

namespace {

// The app's home screen as a returning user sees it (stored first pages and their pictures), in a
// 375 x 667 window: what the screen tour draws for its first picture.
class StoredHomeScreen {
public:
    // Every early return leaves window empty, so ready() reports false and the benchmark skips
    // instead of timing a blank screen.
    StoredHomeScreen() {
        if (!home_.ready()) return;
        NSRunLoop::main().adoptCurrentThreadAsMain();
        if (bench::startSlowPlatform(server_) <= 0) return;
        registerArchivableClasses();
        registerProjectCellNib();
        registerMainStoryboard();
        AppTheme::applyTheme();
        // The stored launch must exist before the storyboard builds the home controller, so the
        // first pages come from storage.
        bench::storePreviousLaunch(server_);
        root_ = UIStoryboard::storyboardWithName("Main")->instantiateInitialViewController();
        window = UIWindow::create(UIScreen::mainScreen()->bounds());
        window->setRootViewController(root_);
        window->makeKeyAndVisible();
        // Layout is repeated until rows appear, up to kMaxLayoutPasses.
        for (int pass = 0; pass < bench::kMaxLayoutPasses && bench::laidOutRows(root_) == 0; ++pass)
            window->layoutIfNeeded();
        // The pictures come from the image cache on a background queue.
        NSRunLoop::main().runUntil([] { return false; }, 0.5);
        window->layoutIfNeeded();
    }
    // The window and controller are released before the server stops, and the loop then runs
    // briefly so any pending work can finish.
    ~StoredHomeScreen() {
        if (window) window->setHidden(true);
        window.reset();
        root_.reset();
        server_.stop();
        NSRunLoop::main().runUntil([] { return false; }, 0.2);
        NSRunLoop::main().runPending();
    }

    // It needs both a window and at least one laid-out row.
    bool ready() const { return window && bench::laidOutRows(root_) > 0; }
    std::shared_ptr<UIWindow> window;

private:
    bench::SilencedStderr silenced_;
    bench::BenchmarkHome home_;
    PlatformServer server_;
    std::shared_ptr<UIViewController> root_;
};

// If CARIVO_HOME is unset, the picture goes to /tmp.
std::string picturePathInHome() {
    const char* home = std::getenv("CARIVO_HOME");
    return std::string(home ? home : "/tmp") + "/home-screen.png";
}

}  // namespace

// Drawn and written as PNG at 2x, as the screen tour writes each screen; "bytes" is the file's size.
static void BM_HomeScreenDrawnAndWrittenAsPNG(benchmark::State& state) {
    StoredHomeScreen screen;
    if (!screen.ready()) return state.SkipWithError("the home screen showed no rows");
    const std::string path = picturePathInHome();
    for (auto _ : state) {
        // Every iteration overwrites the same file, so "bytes" is the size of the last write.
        if (!renderViewToPNG(*screen.window, path)) return state.SkipWithError("the picture was not written");
    }
    std::error_code error;
    // The error_code overload does not throw. If the file is missing, file_size returns the
    // largest uintmax_t value.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
}
BENCHMARK(BM_HomeScreenDrawnAndWrittenAsPNG)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same screen drawn only: the difference to the one above is the PNG writing.
static void BM_HomeScreenDrawnOnly(benchmark::State& state) {
    StoredHomeScreen screen;
    if (!screen.ready()) return state.SkipWithError("the home screen showed no rows");
    for (auto _ : state) {
        // Renders at scale 2, the same as the PNG benchmark, so the two timings compare directly.
        auto pixels = renderView(*screen.window, 2);
        benchmark::DoNotOptimize(pixels);
    }
}
BENCHMARK(BM_HomeScreenDrawnOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
