/*
 * Keeps, for each spare page process, the band buffers sent to it ahead of a page. prepare,
 * installed as the spare-started handler, takes buffers sized for the remembered first screen (or
 * the main screen's) and sends them in one WebPrepare message. take hands a process's buffers over
 * once and removes its entry. Entries hold only weak pointers, and ended processes are dropped on
 * each prepare and take.
 */
#include "SpareBandMemory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "PageProcess.h"
#include "UIScreen.h"
#include "WebPageView.h"

namespace {

struct FirstScreen {
    int pixelWidth = 0;
    int pixelHeight = 0;
    // Zero until remember is called, which makes prepare fall back to the main screen.
    size_t count = 0;
};

struct Prepared {
    std::weak_ptr<PageProcess> process;
    std::vector<BandMemory> memory;
};

// Never destroyed: a process may go at the exit, after any static.
struct State {
    FirstScreen firstScreen;
    std::vector<Prepared> prepared;
};

State& state() {
    static auto* shared = new State();
    return *shared;
}

FirstScreen screenFirstScreen() {
    auto screen = UIScreen::mainScreen();
    const double scale = screen->scale();
    const CGSize size = screen->bounds().size;
    FirstScreen first;
    first.pixelWidth = static_cast<int>(std::ceil(size.width * scale));
    first.pixelHeight = static_cast<int>(std::ceil(WebPageView::kBandHeight * scale));
    // For example, a screen 844 points tall with bands 256 points high needs ceil(3.3) = 4 bands,
    // then capped at kBandsAsked.
    first.count =
        std::min(WebPageView::kBandsAsked, static_cast<size_t>(std::ceil(size.height / WebPageView::kBandHeight)));
    return first;
}

void forgetEnded() {
    std::erase_if(state().prepared, [](const Prepared& prepared) {
        auto process = prepared.process.lock();
        return !process || process->hasEnded();
    });
}

void prepare(PageProcess& process) {
    forgetEnded();
    FirstScreen first = state().firstScreen.count > 0 ? state().firstScreen : screenFirstScreen();
    PageMessage request(PageMessageKind::WebPrepare);
    request.header["bands"] = JSON::array();
    Prepared prepared{process.weak_from_this(), {}};
    for (size_t i = 0; i < first.count; ++i) {
        BandMemory memory = BandMemory::take(first.pixelWidth, first.pixelHeight);
        // Stops at the first buffer that cannot be had, keeping those already taken.
        if (!memory) break;
        // Header sizes and descriptors are pushed in the same order, one pair per band.
        request.header["bands"].push_back(JSON{{"pixelWidth", first.pixelWidth}, {"pixelHeight", first.pixelHeight}});
        request.descriptors.push_back(memory->descriptor());
        prepared.memory.push_back(std::move(memory));
    }
    if (prepared.memory.empty()) return;
    process.send(std::move(request));
    state().prepared.push_back(std::move(prepared));
}

}  // namespace

void SpareBandMemory::install() { PageProcess::setSpareStartedHandler(prepare); }

std::vector<BandMemory> SpareBandMemory::take(const PageProcess& process) {
    auto& all = state().prepared;
    // An expired weak pointer locks to null and never matches a live process.
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const Prepared& prepared) { return prepared.process.lock().get() == &process; });
    if (found == all.end()) return {};
    std::vector<BandMemory> memory = std::move(found->memory);
    all.erase(found);
    forgetEnded();
    return memory;
}

void SpareBandMemory::remember(int pixelWidth, int pixelHeight, size_t count) {
    state().firstScreen = FirstScreen{pixelWidth, pixelHeight, std::min(count, WebPageView::kBandsAsked)};
}
