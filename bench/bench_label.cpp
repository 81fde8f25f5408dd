#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "Foundation/StringHelpers.h"
#include "Render/ViewRenderer.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationBar.h"
#include "UIKit/UINavigationItem.h"

namespace {
std::string repeated(const std::string& piece, size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes) text += piece;
    return text;
}

// 300,000 × 长 (900 KB), 900 KB of Hebrew, Latin and Arabic whose direction is overridden back and forth, or a
// plain title to compare with.
std::string longTitle(int kind) {
    if (kind == 2) return "\u7231\u5fc3\u624b\u518c";
    if (kind == 0) return repeated("\u957f", 900'000);
    return repeated(
        "\u202e\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\u202dHello, world \u202e"
        "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645\u202dwide",
        900 * 1024);
}

const char* kindName(int kind) { return kind == 0 ? "300,000 × 长" : kind == 1 ? "mixed directions" : "爱心手册"; }

// A bar as a pushed page's: the back arrow on its left, a spinner's place on its right.
struct TitledBar {
    std::shared_ptr<UINavigationBar> bar = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 375, 64));
    std::shared_ptr<UINavigationItem> top = std::make_shared<UINavigationItem>();

    TitledBar() {
        top->setRightBarButtonItem(UIBarButtonItem::itemWithTitle("  ", UIBarButtonItemStyle::Plain, nullptr));
        bar->setItems({std::make_shared<UINavigationItem>("Carivo"), top});
    }
    void show(const std::string& title) {
        top->setTitle(title);
        bar->itemsDidChange();
        bar->layoutIfNeeded();
    }
};
}  // namespace

// The frame in which a page's title arrives: the bar's views built again for it, laid out and drawn.
static void BM_NavigationBarTitle(benchmark::State& state) {
    const std::string title = longTitle(static_cast<int>(state.range(0)));
    TitledBar titled;
    for (auto _ : state) {
        titled.show(title);
        auto pixels = renderView(*titled.bar, 2);
        benchmark::DoNotOptimize(pixels);
        titled.show("");
    }
    titled.show(title);
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
    state.counters["shown bytes"] = static_cast<double>(titled.bar->titleLabel()->displayedText().size());
}
BENCHMARK(BM_NavigationBarTitle)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every later frame of the bar with the title: its label laid out and drawn again.
static void BM_NavigationBarTitleRedrawn(benchmark::State& state) {
    TitledBar titled;
    titled.show(longTitle(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto pixels = renderView(*titled.bar, 2);
        benchmark::DoNotOptimize(pixels);
    }
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_NavigationBarTitleRedrawn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the whole title would cost to split into its user-perceived characters, none of them measured.
static void BM_SplitWholeTitleIntoGraphemes(benchmark::State& state) {
    const std::string title = longTitle(static_cast<int>(state.range(0)));
    size_t count = 0;
    for (auto _ : state) {
        auto graphemes = splitGraphemes(title);
        count = graphemes.size();
        benchmark::DoNotOptimize(graphemes);
    }
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
    state.counters["graphemes"] = static_cast<double>(count);
}
BENCHMARK(BM_SplitWholeTitleIntoGraphemes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
