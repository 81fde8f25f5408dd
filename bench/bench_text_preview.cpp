#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "Foundation/NSFileManager.h"
#include "Foundation/TextDecoding.h"
#include "Render/ViewRenderer.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UITextView.h"

namespace {

// A text file of Chinese lines in GBK, `bytes` long, in a temporary folder removed at the end.
struct GBKFile {
    std::string folder;
    std::string path;

    explicit GBKFile(size_t bytes) {
        char pattern[] = "/tmp/bench_text_preview.XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/公示.txt";
        // 物资清单：大米二十袋，食用油十桶。 then a line break, 34 bytes
        const std::string line =
            "\xCE\xEF\xD7\xCA\xC7\xE5\xB5\xA5\xA3\xBA\xB4\xF3\xC3\xD7\xB6\xFE\xCA\xAE\xB4\xFC\xA3\xAC\xCA\xB3\xD3\xC3"
            "\xD3\xCD\xCA\xAE\xCD\xB0\xA1\xA3\n";
        std::string text;
        text.reserve(bytes + line.size());
        while (text.size() < bytes) text += line;
        NSFileManager::defaultManager().createFileAtPath(path, text);
    }
    ~GBKFile() {
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
};

// The preview's text view, on a phone's screen below the bar.
std::shared_ptr<UITextView> previewTextView() {
    auto view = UITextView::create(CGRectMake(0, 0, 375, 603));
    view->setFont(UIFont::systemFontOfSize(15));
    view->setTextColor(UIColor::darkTextColor());
    view->setEditable(false);
    view->setTextContainerInset(UIEdgeInsetsMake(20, 10, 20, 10));
    return view;
}

}  // namespace

// Off the main thread: the beginning of a 20 MB GBK text (state.range(0) bytes) read and decoded.
static void BM_TextFileBeginningRead(benchmark::State& state) {
    static const GBKFile file(20 << 20);
    for (auto _ : state) {
        auto text = TextDecoding::readBeginningOfFile(file.path, static_cast<uint64_t>(state.range(0)));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TextFileBeginningRead)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);

// On the main thread, the frame in which that beginning arrives: the text view made, laid out and drawn.
static void BM_TextPreviewShown(benchmark::State& state) {
    static const GBKFile file(20 << 20);
    const auto text = TextDecoding::readBeginningOfFile(file.path, static_cast<uint64_t>(state.range(0)));
    for (auto _ : state) {
        auto view = previewTextView();
        view->setText(text->text);
        view->layoutIfNeeded();
        auto pixels = renderView(*view, 2);
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["UTF-8 bytes"] = static_cast<double>(text->text.size());
}
BENCHMARK(BM_TextPreviewShown)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);

// Every later frame of the shown text (a scroll): drawn again.
static void BM_TextPreviewRedrawn(benchmark::State& state) {
    static const GBKFile file(20 << 20);
    const auto text = TextDecoding::readBeginningOfFile(file.path, static_cast<uint64_t>(state.range(0)));
    auto view = previewTextView();
    view->setText(text->text);
    view->layoutIfNeeded();
    for (auto _ : state) {
        auto pixels = renderView(*view, 2);
        benchmark::DoNotOptimize(pixels);
    }
}
BENCHMARK(BM_TextPreviewRedrawn)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
