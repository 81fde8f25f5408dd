// Scrolling a 1,000-project list frame by frame: the project rows of the app's lists (ProjectTableAdaptor
// over a ProjectViewModel) in a 375 × 667 window, 60 points per frame from the top to the bottom. Reports
// the time per frame, how many cells the table made for it and how many rows showed their picture. Each
// frame includes the main-loop turn after it, where picture loads and downloads answer; the pictures are
// served by the local platform. A run in which no picture arrived fails.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "CharityProject.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectListModel.h"
#include "DemoSeed.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSUserDefaults.h"
#include "Modules/Home/ProjectTableAdaptor.h"
#include "PlatformServer.h"
#include "ProjectJSON.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIColor.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIWindow.h"
#include "support/BenchSupport.h"
#include "support/ThousandProjects.h"

namespace {

using bench::BenchmarkHome;
using bench::kProjectCount;
using bench::makeProjectListScreen;
using bench::PictureTally;
using bench::ProjectListScreen;
using bench::resourcesFolder;
using bench::SilencedStderr;
using bench::thousandProjectAnswer;

constexpr double kPointsPerFrame = 60;

// Lets the picture loads of the last frames finish; done outside the timed part, when the list goes back
// to the top between scrolls.
void settleMainLoop() {
    NSRunLoop::main().runUntil([] { return false; }, 0.05);
    NSRunLoop::main().runPending();
}

void BM_ScrollThousandProjects(benchmark::State& state) {
    SilencedStderr silenced;
    BenchmarkHome home;
    if (!home.ready()) return state.SkipWithError("cannot create a temporary app home");
    NSRunLoop::main().adoptCurrentThreadAsMain();
    setenv("CARIVO_RESOURCES", resourcesFolder().c_str(), 1);
    NSBundle::setMainBundlePath(resourcesFolder());
    registerArchivableClasses();
    registerProjectCellNib();

    PlatformServer server;
    if (server.start() <= 0) return state.SkipWithError("cannot start the local platform server");
    ProjectListModel page;
    if (!page.parseWithJsonObject(thousandProjectAnswer(server.baseURL())) || page.data.size() != kProjectCount)
        return state.SkipWithError("the list answer did not parse into 1,000 projects");

    {
        ProjectListScreen screen = makeProjectListScreen(page);
        UITableView& table = *screen.table;
        const double bottom = table.contentSize().height - table.bounds().size.height;
        if (table.numberOfRowsInSection(0) != static_cast<int64_t>(kProjectCount) || bottom <= 0) {
            state.SkipWithError("the table did not take the 1,000 rows");
        } else {
            bench::waitForVisiblePictures(screen);
            const size_t cellsBefore = table.createdCellCount();
            int64_t frames = 0;
            size_t visibleRows = 0;
            PictureTally pictures;
            for (auto _ : state) {
                for (double y = kPointsPerFrame;; y += kPointsPerFrame) {
                    table.setContentOffset(CGPointMake(0, std::min(y, bottom)));
                    screen.window->layoutIfNeeded();
                    NSRunLoop::main().runPending();
                    pictures.noteVisibleRows(table);
                    ++frames;
                    if (y >= bottom) break;
                }
                state.PauseTiming();
                visibleRows = table.indexPathsForVisibleRows().size();
                settleMainLoop();
                table.setContentOffset(CGPointMake(0, 0));
                screen.window->layoutIfNeeded();
                bench::waitForVisiblePictures(screen);
                state.ResumeTiming();
            }
            const double framesPerScroll = state.iterations() ? static_cast<double>(frames) / state.iterations() : 0;
            state.counters["frames"] = framesPerScroll;
            state.counters["frameTime"] = benchmark::Counter(static_cast<double>(frames),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
            state.counters["cellsAtTop"] = static_cast<double>(cellsBefore);
            state.counters["cellsCreated"] = static_cast<double>(table.createdCellCount());
            state.counters["visibleRows"] = static_cast<double>(visibleRows);
            state.counters["pictures"] = static_cast<double>(pictures.count());
            if (pictures.count() == 0) state.SkipWithError("no picture arrived: the frames timed failed downloads");
        }
        screen.window->setHidden(true);
        // The cells' picture views cancel their loads as they go.
    }
    settleMainLoop();
    server.stop();
    settleMainLoop();
}
BENCHMARK(BM_ScrollThousandProjects)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
