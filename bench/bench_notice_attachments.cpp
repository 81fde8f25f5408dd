// A notice of many attachments (10,000 drawn at scale 1, 1,000 at scale 2) in the notice detail screen, as the
// window shows it: the screen pushed, its answer taken, every frame laid out and drawn through the window's layer
// cache, the notice scrolled from top to bottom a screen at a time, then left (popped) and the screen below drawn.
// Reports the process's resident memory before opening, its most at any frame while the notice shows, after
// leaving, the main thread's longest wait (how long a click would have waited) while opening and scrolling, and the
// attachment cells that exist. The local platform (carivo-platform with CARIVO_PLATFORM_ATTACHMENTS) runs as a
// process of its own, so that its memory is not counted.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "Common/BaseNavigationController.h"
#include "Common/BaseViewController.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/XPNetworkManager.h"
#include "DemoCatalog.h"
#include "Foundation/NSRunLoop.h"
#include "MainStoryboard.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "NoticeEndpoints.h"
#include "Render/ViewLayerCache.h"
#include "Render/ViewRenderer.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIWindow.h"
#include "support/AppProcess.h"
#include "support/PlatformProcess.h"
#include "support/ProcessProbes.h"

namespace {

constexpr double kWidth = 375, kHeight = 667;

// The screen drawn as the window draws a frame: laid out, every shown window through one layer cache.
class Frames {
public:
    explicit Frames(double scale)
        : scale_(scale), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * scale),
                                                             static_cast<int>(kHeight * scale))) {}
    ~Frames() { cairo_surface_destroy(surface_); }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    void draw(UIWindow& window) {
        window.layoutIfNeeded();
        cairo_t* cr = cairo_create(surface_);
        layers_.beginFrame();
        drawScreen(cr, scale_, &layers_);
        layers_.endFrame();
        cairo_destroy(cr);
        peakResidentMB_ = std::max(peakResidentMB_, bench::residentMB());
        mostPictures_ = std::max(mostPictures_, layers_.size());
    }
    double peakResidentMB() const { return peakResidentMB_; }
    size_t mostPictures() const { return mostPictures_; }

private:
    double scale_;
    cairo_surface_t* surface_;
    ViewLayerCache layers_;
    double peakResidentMB_ = 0;
    size_t mostPictures_ = 0;
};

void BM_NoticeOfManyAttachments(benchmark::State& state) {
    const auto attachments = static_cast<size_t>(state.range(0));
    const double scale = static_cast<double>(state.range(1));
    bench::AppProcess app;
    if (!app.ready()) return state.SkipWithError("cannot create a temporary app home");
    registerMainStoryboard();
    const std::string noticeId = [] {
        DemoCatalog catalog;
        return NoticeEndpoints::demoNotices(catalog).front()["id"].get<std::string>();
    }();
    setenv("CARIVO_PLATFORM_ATTACHMENTS", std::to_string(attachments).c_str(), 1);
    bench::PlatformProcess server(std::getenv("CARIVO_HOME"));
    unsetenv("CARIVO_PLATFORM_ATTACHMENTS");
    if (!server.running()) return state.SkipWithError("cannot start carivo-platform next to this program");
    setenv("CARIVO_API_BASE_URL", (server.baseURL() + "/opennews/").c_str(), 1);
    setenv("CARIVO_ATTACHMENT_BASE_URL", (server.baseURL() + "/files/original").c_str(), 1);

    double beforeMB = 0, afterMB = 0, peakMB = 0;
    bench::MainThreadProbe::Wait openWait, scrollWait;
    size_t cellsMade = 0, mostPictures = 0, framesDrawn = 0;
    bool leftReleased = false;
    for (auto _ : state) {
        Frames frames(scale);
        auto root = std::make_shared<BaseViewController>();
        auto navigation = UINavigationController::createWithRootViewController<BaseNavigationController>(root);
        auto window = UIWindow::create(CGRectMake(0, 0, kWidth, kHeight));
        window->setBackgroundColor(UIColor::whiteColor());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The screens before (home, notice list) have drawn text in these fonts already.
        auto warmUp = UILabel::create(CGRectMake(0, 100, kWidth, 40));
        warmUp->setText("项目结项审计报告（第45期）附件 点击打开 物资清单1.txt( 1 kb ) 2016-02-17");
        for (auto font : {UIFont::systemFontOfSize(14), UIFont::boldSystemFontOfSize(17), UIFont::systemFontOfSize(17),
                          UIFont::systemFontOfSize(12)}) {
            warmUp->setFont(font);
            root->view()->addSubview(warmUp);
            frames.draw(*window);
        }
        warmUp->removeFromSuperview();
        frames.draw(*window);
        NSRunLoop::main().runUntil([] { return false; }, 0.1);
        beforeMB = bench::residentMB();

        std::weak_ptr<NoticeDetailViewController> left;
        {
            auto probe = std::make_unique<bench::MainThreadProbe>();
            PageJumpManager::goToNoticeDetail(root.get(), noticeId);
            auto detail = std::dynamic_pointer_cast<NoticeDetailViewController>(navigation->topViewController());
            if (!detail) return state.SkipWithError("the notice screen did not open");
            left = detail;
            NSRunLoop::main().runUntil(
                [&] {
                    frames.draw(*window);
                    ++framesDrawn;
                    return XPNetworkManager::requestCount() == 0 && detail->accessoryDataArr().size() == attachments;
                },
                60);
            if (detail->accessoryDataArr().size() != attachments) return state.SkipWithError("the notice did not come");
            frames.draw(*window);
            openWait = probe->longestWait();
            probe = std::make_unique<bench::MainThreadProbe>();

            auto table = detail->tableView();
            auto attachmentTable = detail->currentAccessoryTabView();
            std::set<const UIView*> cells;
            const double end = table->contentSize().height - table->bounds().size.height;
            for (double offset = 0;; offset = std::min(end, offset + table->bounds().size.height)) {
                table->setContentOffset(CGPointMake(0, offset));
                frames.draw(*window);
                ++framesDrawn;
                NSRunLoop::main().runPending();
                for (const auto& cell : attachmentTable->visibleCells()) cells.insert(cell.get());
                if (offset >= end) break;
            }
            cellsMade = cells.size();
            scrollWait = probe->longestWait();
            navigation->popViewControllerAnimated(false);
        }
        NSRunLoop::main().runUntil([] { return false; }, 0.2);
        frames.draw(*window);
        leftReleased = left.expired();
        NSRunLoop::main().runUntil([] { return false; }, 0.3);
        afterMB = bench::residentMB();
        peakMB = frames.peakResidentMB();
        mostPictures = frames.mostPictures();
        window->setHidden(true);
    }
    state.counters["beforeMB"] = beforeMB;
    state.counters["peakMB"] = peakMB;
    state.counters["peakHWM_MB"] = bench::peakResidentMB();
    state.counters["afterLeavingMB"] = afterMB;
    state.counters["openWaitMs"] = openWait.seconds * 1000;
    state.counters["openBusyMs"] = openWait.busySeconds * 1000;
    state.counters["openQueuedMs"] = openWait.queuedSeconds * 1000;
    state.counters["scrollWaitMs"] = scrollWait.seconds * 1000;
    state.counters["scrollBusyMs"] = scrollWait.busySeconds * 1000;
    state.counters["cellsMade"] = static_cast<double>(cellsMade);
    state.counters["mostPictures"] = static_cast<double>(mostPictures);
    state.counters["frames"] = static_cast<double>(framesDrawn);
    state.counters["released"] = leftReleased ? 1 : 0;
}
// One iteration a process: a second one would start from the first one's freed but still mapped memory.
BENCHMARK(BM_NoticeOfManyAttachments)
    ->ArgNames({"attachments", "scale"})
    ->Args({10000, 1})
    ->Args({1000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
