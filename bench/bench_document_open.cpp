#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

#include "Foundation/Dispatch.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/DocumentPreviewController.h"
#include "UIKit/PDFDocumentProcess.h"
#include "UIKit/PDFPagesView.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIImageView.h"
#include "support/BenchSupport.h"
#include "support/DocumentFixtures.h"
#include "support/ProcessProbes.h"

// A PDF attachment opened in its preview: a 24 MB document of 95 pages and a 60 MB one of 3 pages (pictures of
// noise, stored as they are). The file is opened off the main thread and handed to a page process as a descriptor.
// Measured from the preview's view loading until the pages on screen are drawn (or marked): the main thread's
// longest wait meanwhile, the time to the first page, the pages drawn of those asked for, and the page processes'
// peak resident memory.

namespace {

struct Document {
    const char* name;
    size_t bytes;
    int pages;
};

const Document kDocuments[] = {{"manual-24MB-95-pages.pdf", 24u << 20, 95}, {"scans-60MB-3-pages.pdf", 60u << 20, 3}};

struct Opened {
    bench::MainThreadProbe::Wait longestWait;
    double secondsToFirstPage = 0;
    int pagesAsked = 0;
    int pagesDrawn = 0;
    double processPeakMB = 0;
};

Opened open(const std::string& path) {
    Opened opened;
    bench::ProcessWatch watch;
    bench::MainThreadProbe probe;
    const auto start = std::chrono::steady_clock::now();
    auto preview = std::make_shared<DocumentPreviewController>(path, nullptr);
    preview->view()->setFrame(CGRectMake(0, 0, 375, 667));
    NSRunLoop::main().runUntil([&] { return !preview->documentIsOpening(); }, 120);
    preview->view()->layoutIfNeeded();
    auto pages = preview->pagesView();
    const auto settled = [&] {
        if (!pages) return true;
        watch.follow(pages->document()->processId());
        int asked = 0, drawn = 0;
        for (size_t index = 0; index < pages->pageViews().size(); ++index) {
            const bool done = pages->pageViews()[index]->image() || pages->notDrawnLabel(index);
            if (done && opened.secondsToFirstPage == 0) opened.secondsToFirstPage = bench::secondsSince(start);
            drawn += pages->pageViews()[index]->image() ? 1 : 0;
            asked += done ? 1 : 0;
        }
        opened.pagesAsked = asked;
        opened.pagesDrawn = drawn;
        return PageProcess::unfinishedCount() == 0 && dispatch_global_queue_unfinished_count() == 0 && asked > 0;
    };
    NSRunLoop::main().runUntil(settled, 300);
    NSRunLoop::main().runUntil([] { return false; }, 0.05);  // the last pictures copied reach their pages
    settled();
    opened.longestWait = probe.longestWait();
    opened.processPeakMB = watch.peakMB();
    return opened;
}

}  // namespace

static void BM_OpenLargePDF(benchmark::State& state) {
    bench::SilencedStderr quiet;
    bench::BenchmarkHome home;
    NSRunLoop::main().adoptCurrentThreadAsMain();
    const Document& document = kDocuments[state.range(0)];
    const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), document.name);
    NSFileManager::defaultManager().createFileAtPath(path, DocumentFixture::largePDF(document.bytes, document.pages));
    state.SetLabel(document.name);
    for (auto _ : state) {
        const Opened opened = open(path);
        state.counters["main_thread_block_ms"] = opened.longestWait.seconds * 1000;
        state.counters["main_thread_busy_in_block_ms"] = opened.longestWait.busySeconds * 1000;
        state.counters["main_thread_queued_in_block_ms"] = opened.longestWait.queuedSeconds * 1000;
        state.counters["seconds_to_first_page"] = opened.secondsToFirstPage;
        state.counters["pages_on_screen"] = opened.pagesAsked;
        state.counters["pages_drawn"] = opened.pagesDrawn;
        state.counters["process_peak_MB"] = opened.processPeakMB;
    }
    PageProcess::shutdown();
}
BENCHMARK(BM_OpenLargePDF)
    ->ArgName("document")
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
