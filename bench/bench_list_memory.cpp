// Memory of the project list with 1,000 projects against the same screen empty, side by side in one
// process: resident memory and the heap in use, each as loaded − empty. "Empty" is the list screen after
// an answer without projects and after one picture download, so that the network library, its threads
// and the picture decoder are loaded in both; "loaded" is the screen after the 1,000-project answer was
// taken into the list's models and dropped, with the pictures of the visible rows arrived. Also reports
// how many cells the table made against how many rows it shows. The local platform runs as a process of
// its own (carivo-platform, built next to this program), so that its memory is not counted.
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <string>

#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/Request/ProjectListModel.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLSession.h"
#include "support/AppProcess.h"
#include "support/PlatformProcess.h"
#include "support/ProcessProbes.h"
#include "support/ThousandProjects.h"

namespace {

using bench::kProjectCount;

struct MemoryUse {
    double residentMB = 0;
    double heapMB = 0;
};

MemoryUse memoryInUse() { return {bench::residentMB(), bench::heapInUseMB()}; }

// One picture fetched through the shared session, as the empty screen's first request would load the
// network library and start its threads.
bool fetchOnePicture(const std::string& address) {
    bool done = false;
    bool fetched = false;
    auto task = NSURLSession::sharedSession()->dataTaskWithURL(
        NSURL::URLWithString(address),
        [&](std::optional<std::string> data, std::shared_ptr<NSURLResponse>, std::optional<NSError>) {
            fetched = data && !data->empty();
            done = true;
        });
    task->resume();
    NSRunLoop::main().runUntil([&] { return done; }, 10);
    return fetched;
}

void BM_ThousandProjectsLoadedOverEmpty(benchmark::State& state) {
    bench::AppProcess app;
    if (!app.ready()) return state.SkipWithError("cannot create a temporary app home");
    registerArchivableClasses();
    registerProjectCellNib();
    bench::PlatformProcess server(std::getenv("CARIVO_HOME"));
    if (!server.running()) return state.SkipWithError("cannot start carivo-platform next to this program");

    const JSON answer = bench::thousandProjectAnswer(server.baseURL());
    const std::string answerText = answer.dump();
    MemoryUse empty, loaded;
    size_t pictures = 0, visibleRows = 0, cellsCreated = 0;
    for (auto _ : state) {
        ProjectListModel nothing;
        nothing.parseWithJsonObject(
            JSON{{"success", true}, {"totalCount", 0}, {"isEnd", true}, {"data", JSON::array()}});
        bench::ProjectListScreen screen = bench::makeProjectListScreen(nothing);
        if (!fetchOnePicture(server.baseURL() + "/images/project-1.png"))
            return state.SkipWithError("the local platform served no picture");
        NSRunLoop::main().runUntil([] { return false; }, 0.1);
        empty = memoryInUse();

        {
            ProjectListModel page;
            page.parseWithJsonObject(JSON::parse(answerText));
            if (page.data.size() != kProjectCount) return state.SkipWithError("the answer did not parse");
            screen.viewModel->refreshModel(page);
        }
        screen.adaptor->refreshTable();
        screen.window->layoutIfNeeded();
        pictures = bench::waitForVisiblePictures(screen);
        loaded = memoryInUse();
        visibleRows = screen.table->indexPathsForVisibleRows().size();
        cellsCreated = screen.table->createdCellCount();
        screen.window->setHidden(true);
    }
    NSRunLoop::main().runUntil([] { return false; }, 0.1);
    if (pictures == 0) return state.SkipWithError("no picture arrived");
    state.counters["emptyResidentMB"] = empty.residentMB;
    state.counters["residentMB"] = loaded.residentMB - empty.residentMB;
    state.counters["heapMB"] = loaded.heapMB - empty.heapMB;
    state.counters["pictures"] = static_cast<double>(pictures);
    state.counters["visibleRows"] = static_cast<double>(visibleRows);
    state.counters["cellsAlive"] = static_cast<double>(cellsCreated);
}
// One iteration: a second one would start from the first one's freed but still mapped memory.
BENCHMARK(BM_ThousandProjectsLoadedOverEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
