// Laying out and scrolling a 1,000-row table, and drawing it.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"
#include "Render/ViewRenderer.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"

namespace {

// Acts as both the data source and the delegate. Every section reports 1000 rows, and cells come
// from the "row" reuse pool.
class ThousandRows : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    int64_t numberOfRowsInSection(UITableView&, int64_t) override { return 1000; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override {
        // Depends on makeTable having registered the "row" factory first.
        auto cell = table.dequeueReusableCellWithIdentifier("row", indexPath);
        cell->textLabel()->setText("第 " + std::to_string(indexPath.row) + " 行");
        cell->detailTextLabel()->setText("detail");
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
        // Heights cycle 44, 54, 64 (rows 0, 1, 2; row 3 is 44 again). Over 1000 rows they sum to
        // 334·44 + 333·54 + 333·64 = 53990.
        return 44.0 + static_cast<double>(indexPath.row % 3) * 10.0;
    }
};

std::shared_ptr<UITableView> makeTable(const std::shared_ptr<ThousandRows>& source) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 667));
    table->registerClass(
        [](const std::string& identifier) {
            // The table calls this factory when the "row" pool has no cell to reuse.
            return std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, identifier);
        },
        "row");
    table->setDataSource(source);
    table->setDelegate(source);
    return table;
}

void BM_ReloadThousandRows(benchmark::State& state) {
    // Sets the shared text measurer to FixedTextMeasurer; BM_RenderTableScreen sets it to nullptr
    // for the screen's own.
    TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    auto source = std::make_shared<ThousandRows>();
    auto table = makeTable(source);
    for (auto _ : state) {
        table->reloadData();
        benchmark::DoNotOptimize(table->contentSize());
    }
}
BENCHMARK(BM_ReloadThousandRows);

void BM_ScrollThousandRows(benchmark::State& state) {
    TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    auto source = std::make_shared<ThousandRows>();
    auto table = makeTable(source);
    table->reloadData();
    // The last offset that still fills the 667-point screen. If the content is just the rows,
    // 53990 − 667 = 53323.
    double maxY = table->contentSize().height - table->bounds().size.height;
    for (auto _ : state) {
        // Steps through the whole table 120 points at a time, then returns to the top so every
        // iteration starts alike.
        for (double y = 0; y <= maxY; y += 120) table->setContentOffset(CGPointMake(0, y));
        table->setContentOffset(CGPointMake(0, 0));
    }
    // Read once after all iterations; a count far below 1000 shows cells being reused.
    state.counters["cells"] = static_cast<double>(table->createdCellCount());
}
BENCHMARK(BM_ScrollThousandRows);

void BM_RenderTableScreen(benchmark::State& state) {
    TextMeasurer::setShared(nullptr);  // pango, as on screen
    auto source = std::make_shared<ThousandRows>();
    auto table = makeTable(source);
    table->reloadData();
    double y = 0;
    for (auto _ : state) {
        // Offsets run 500, 1000, …, 40000, 40500, then wrap to 0, so each frame shows a different
        // screen.
        y = y > 40000 ? 0 : y + 500;
        table->setContentOffset(CGPointMake(0, y));
        benchmark::DoNotOptimize(renderView(*table, 2));
    }
}
BENCHMARK(BM_RenderTableScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
