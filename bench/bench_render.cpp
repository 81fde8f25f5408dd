#include <benchmark/benchmark.h>

#include <string>

#include "Render/ViewRenderer.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"

namespace {
// A 375 × 667 screen of 50 rows, each with four labels (title, two lines of detail, amount).
std::shared_ptr<UIView> makeScreen() {
    auto screen = UIView::create(CGRectMake(0, 0, 375, 667));
    screen->setBackgroundColor(UIColor::whiteColor());
    for (int row = 0; row < 50; ++row) {
        auto cell = UIView::create(CGRectMake(0, row * 13.3, 375, 13.3));
        cell->setBackgroundColor(row % 2 ? UIColor::whiteColor() : UIColor::create(0.95, 0.95, 0.95));
        const std::string texts[] = {"爱心助学计划 第" + std::to_string(row) + "期",
                                     "为山区儿童提供学习用品和营养午餐，帮助他们完成学业。",
                                     "Target 100000.0 — raised 42%", "¥" + std::to_string(1000 + row * 37)};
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
                total += static_cast<UILabel&>(*view).sizeThatFits({200, 0}).height;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LayoutLabelsWithPango)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
