// Pictures against the network and memory. An API answer while four list rows download and decode a
// 4000 × 3000 camera photo (the request goes out with the pictures; "answerMs" is how long it takes,
// "picturesMs" until the four rows show their pictures), and how long ending the decodes takes with
// them in flight. A list scrolled past twenty rows of a costly picture (a progressive 4000 × 3000 JPEG
// of 30 scans, drawn thirty times at a quarter of its size) to a row of an 800 × 600 photo: "rowMs" until that row
// shows, with the twenty rows still there (/0/0) or gone before it (/1/0); and past twenty rows of the 4000 × 3000
// photo gone before it (/1/1). How soon a decode ends once it is called off or the app ends, for the pictures that take
// longest: "pieceMs" is the longest stretch between two of its checks (a whole decode), "stopMs" the time from calling
// it off halfway to its thread leaving it, "endMs" that of the shutdown. Then hostile pictures: time, outcome and the
// process's peak memory for a 1.1 MB PNG declaring 20000 × 20000, a 68-byte PNG declaring 100000 × 100000, a PNG
// declaring 8000 × 8000 and an SVG of turbulence in 100,000 octaves (run one with --benchmark_filter for its own peak).
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>
#include <zlib.h>

#include "Common/Request/ApiPaths.h"
#include "Common/Request/BaseRequest.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLSession.h"
#include "PictureFactory.h"
#include "PlatformServer.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "UIKit/UIWindow.h"
#include "support/BenchSupport.h"
#include "support/PictureBytes.h"

namespace {

constexpr double kWaitSeconds = 120;
constexpr int kRows = 4;

double peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// A photo-like picture: a gradient with grain, so that it compresses as a camera photo does.
std::string cameraPhoto(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t seed = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t grain = (seed >> 27) & 0x0F;
            const uint32_t red = (x * 200 / width + grain) & 0xFF, green = (y * 200 / height + grain) & 0xFF;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                0xFF000000u | red << 16 | green << 8 | ((x ^ y) & 0x3F);
        }
    }
    return UIImage(width, height, std::move(pixels)).jpegData(0.9).value_or("");
}

struct Rows {
    std::vector<std::shared_ptr<XPImageView>> views;
    std::shared_ptr<UIImage> placeholder;
    bool allShown() const {
        for (const auto& view : views)
            if (view->image() == placeholder) return false;
        return true;
    }
};

Rows startRows(PlatformServer& server, const std::string& photo, int64_t round) {
    Rows rows;
    for (int row = 0; row < kRows; ++row) {
        const std::string path = "/images/photo-" + std::to_string(round) + "-" + std::to_string(row) + ".jpg";
        ScriptedAnswer answer = ScriptedAnswer::withBody(photo);
        answer.contentType = "image/jpeg";
        server.script(path, answer);
        auto requestor = XPImageViewRequestor::create(server.baseURL() + path);
        requestor->asyncLoadImage = false;
        requestor->showAnimation = false;
        if (!rows.placeholder) rows.placeholder = requestor->defaultImage;
        requestor->defaultImage = rows.placeholder;
        rows.views.push_back(XPImageView::create(CGRectMake(0, 0, 375, 180)));
        rows.views.back()->setRequestor(requestor);
    }
    return rows;
}

// The category list, as start-up asks for it; the seconds until its answer (negative: none).
double categoriesAnswerSeconds() {
    const auto start = std::chrono::steady_clock::now();
    auto answered = std::make_shared<bool>(false);
    auto request = std::make_shared<BaseRequest>();
    request->setPath(getAllCategoriesPath);
    request->setSuccessCallBack([answered](const JSON&) { *answered = true; });
    request->setFailureCallBack([](const NSError&) {});
    request->sendRequest();
    return NSRunLoop::main().runUntil([&] { return *answered; }, kWaitSeconds) ? bench::secondsSince(start) : -1;
}

class PictureRowsFixture {
public:
    explicit PictureRowsFixture(benchmark::State& state) {
        if (const char* error = prepare()) state.SkipWithError(error);
    }
    ~PictureRowsFixture() {
        server_.stop();
        NSRunLoop::main().runPending();
    }
    bool ready() const { return ready_; }
    PlatformServer& server() { return server_; }
    const std::string& photo() const { return photo_; }

private:
    // What failed, or nullptr.
    const char* prepare() {
        if (!home_.ready()) return "cannot create a temporary app home";
        NSRunLoop::main().adoptCurrentThreadAsMain();
        NSRunLoop::main().useRealClock();
        if (server_.start() <= 0) return "cannot start the local platform server";
        setenv("CARIVO_API_BASE_URL", server_.apiBaseURL().c_str(), 1);
        photo_ = cameraPhoto(4000, 3000);
        if (photo_.empty() || photo_.size() > XPImageView::kMaximumImageBytes)
            return "the photo could not be made within the image byte cap";
        if (categoriesAnswerSeconds() < 0) return "the API does not answer";
        ready_ = true;
        return nullptr;
    }

    bench::SilencedStderr silenced_;
    bench::BenchmarkHome home_;
    PlatformServer server_;
    std::string photo_;
    bool ready_ = false;
};

void BM_APIAnswerWhileFourRowsDecodeAPhoto(benchmark::State& state) {
    PictureRowsFixture fixture(state);
    if (!fixture.ready()) return;
    double answerSeconds = 0, picturesSeconds = 0;
    int64_t round = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Rows rows = startRows(fixture.server(), fixture.photo(), round++);
        const double answer = categoriesAnswerSeconds();
        if (answer < 0) return state.SkipWithError("no API answer");
        answerSeconds += answer;
        if (!NSRunLoop::main().runUntil([&] { return rows.allShown(); }, kWaitSeconds))
            return state.SkipWithError("the rows did not show their pictures");
        picturesSeconds += bench::secondsSince(start);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["answerMs"] = answerSeconds * 1000 / iterations;
    state.counters["picturesMs"] = picturesSeconds * 1000 / iterations;
    state.counters["photoKB"] = static_cast<double>(fixture.photo().size()) / 1024;
}
BENCHMARK(BM_APIAnswerWhileFourRowsDecodeAPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The decodes' share of ending the app (UIApplicationTerminate ends the network first, then them).
void BM_EndingDecodesWhileFourRowsDecodeAPhoto(benchmark::State& state) {
    PictureRowsFixture fixture(state);
    if (!fixture.ready()) return;
    double endSeconds = 0;
    int64_t round = 0;
    for (auto _ : state) {
        Rows rows = startRows(fixture.server(), fixture.photo(), round++);
        if (!NSRunLoop::main().runUntil([] { return UIImageDecodeQueue::unfinishedCount() >= kRows; }, kWaitSeconds))
            return state.SkipWithError("the photos did not arrive");
        const auto start = std::chrono::steady_clock::now();
        UIImageDecodeQueue::shutdown();
        endSeconds += bench::secondsSince(start);
    }
    state.counters["endMs"] = endSeconds * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EndingDecodesWhileFourRowsDecodeAPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

std::shared_ptr<XPImageView> rowShowing(PlatformServer& server, const std::string& path, const std::string& bytes,
                                        const char* contentType) {
    ScriptedAnswer answer = ScriptedAnswer::withBody(bytes);
    answer.contentType = contentType;
    server.script(path, answer);
    auto requestor = XPImageViewRequestor::create(server.baseURL() + path);
    requestor->asyncLoadImage = false;
    requestor->showAnimation = false;
    auto row = XPImageView::create(CGRectMake(0, 0, 375, 180));
    row->setRequestor(requestor);
    return row;
}

// Twenty rows whose pictures have all arrived, then the small photo's row: the seconds until it shows.
void BM_PhotoRowAfterTwentyRows(benchmark::State& state) {
    constexpr int kEarlierRows = 20;
    PictureRowsFixture fixture(state);
    if (!fixture.ready()) return;
    const bool rowsGone = state.range(0) != 0;
    const bool largePhotos = state.range(1) != 0;
    const std::string earlierPicture = largePhotos ? fixture.photo() : PictureBytes::progressiveJPEG(4000, 3000, 30);
    const std::string photo = cameraPhoto(800, 600);
    double rowSeconds = 0;
    int64_t round = 0;
    for (auto _ : state) {
        const std::string prefix = "/images/probe-" + std::to_string(round++) + "-";
        const size_t served = fixture.server().requests().size();
        std::vector<std::shared_ptr<XPImageView>> rows;
        for (int row = 0; row < kEarlierRows; ++row)
            rows.push_back(
                rowShowing(fixture.server(), prefix + std::to_string(row) + ".jpg", earlierPicture, "image/jpeg"));
        // Every earlier row's picture downloaded and handed to the decode queue.
        const bool arrived = NSRunLoop::main().runUntil(
            [&] {
                return fixture.server().requests().size() >= served + kEarlierRows &&
                       NSURLSessionTask::unfinishedCount() == 0;
            },
            kWaitSeconds);
        if (!arrived) return state.SkipWithError("the earlier rows' pictures did not arrive");
        if (rowsGone) rows.clear();

        const auto start = std::chrono::steady_clock::now();
        auto photoRow = rowShowing(fixture.server(), prefix + "photo.jpg", photo, "image/jpeg");
        const auto placeholder = photoRow->image();
        if (!NSRunLoop::main().runUntil([&] { return photoRow->image() != placeholder; }, kWaitSeconds))
            return state.SkipWithError("the photo row did not show its picture");
        rowSeconds += bench::secondsSince(start);

        state.PauseTiming();
        rows.clear();
        NSRunLoop::main().runUntil([] { return UIImageDecodeQueue::unfinishedCount() == 0; }, kWaitSeconds);
        state.ResumeTiming();
    }
    state.counters["rowMs"] = rowSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["earlierKB"] = static_cast<double>(earlierPicture.size()) / 1024;
}
BENCHMARK(BM_PhotoRowAfterTwentyRows)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// A PNG declaring the size, holding black RGB rows of `rows` × `rows` pixels (the declared size unless
// given) compressed as well as deflate can: 1.1 MB for 20000 × 20000.
std::string blackPNG(uint32_t width, uint32_t height, uint32_t rows = 0) {
    auto bigEndian = [](uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(static_cast<uint32_t>(crc));
    };
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const uint32_t rowCount = rows ? rows : height;
    const std::string row(1 + size_t{rows ? rows : width} * 3, '\0');
    std::string compressed;
    std::vector<Bytef> out(1 << 16);
    for (uint32_t y = 0; y < rowCount; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == rowCount ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1A\n" + chunk("IHDR", header) + chunk("IDAT", compressed) + chunk("IEND", "");
}

// One picture alive at a time: the peak is what one decode takes beside the process's own.
void decodeHostile(benchmark::State& state, const std::string& bytes) {
    int width = 0, height = 0;
    for (auto _ : state) {
        const auto image = UIImage::imageWithData(bytes);
        width = image ? image->pixelWidth() : 0;
        height = image ? image->pixelHeight() : 0;
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["peakMB"] = peakResidentMB();
}

void BM_PNGDeclaring20000Square(benchmark::State& state) { decodeHostile(state, blackPNG(20000, 20000)); }
void BM_PNGDeclaring100000Square(benchmark::State& state) { decodeHostile(state, blackPNG(100000, 100000, 2)); }
void BM_PNGDeclaring8000Square(benchmark::State& state) { decodeHostile(state, blackPNG(8000, 8000)); }
void BM_TurbulenceSVG(benchmark::State& state) {
    decodeHostile(state,
                  PictureBytes::svgWithFilter(2896, "<feTurbulence baseFrequency=\"0.05\" numOctaves=\"100000\"/>"));
}
BENCHMARK(BM_PNGDeclaring20000Square)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PNGDeclaring100000Square)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PNGDeclaring8000Square)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TurbulenceSVG)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The pictures whose decodes take longest within the bounds: a progressive JPEG drawn thirty times, a
// GIF of full-HD frames (the first decoded in one call), a black PNG of 2896 × 2896 (1,000 to 1 in deflate)
// and the camera photo.
std::string costlyPicture(int64_t kind) {
    switch (kind) {
        case 0: return PictureBytes::progressiveJPEG(4000, 3000, 30);
        case 1: return PictureBytes::gifOfFrames(1920, 1080, 10);
        case 2: return blackPNG(2896, 2896);
        default: return cameraPhoto(4000, 3000);
    }
}

template <class Predicate>
bool spinUntil(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return done();
}

// The decode queue's checks between pieces, seen from its hook.
class PieceClock {
public:
    PieceClock() {
        UIImageDecodeQueue::setChunkHookForTesting([this] {
            const auto now = std::chrono::steady_clock::now();
            const double gap = pieces_++ ? std::chrono::duration<double>(now - last_).count() : 0;
            longest_ = std::max(longest_.load(), gap);
            last_ = now;
        });
    }
    ~PieceClock() { UIImageDecodeQueue::setChunkHookForTesting(nullptr); }
    int pieces() const { return pieces_; }
    // The longest stretch between two checks, or from the last check to the decode's end at `end`.
    double longestSeconds(std::chrono::steady_clock::time_point end) const {
        return std::max(longest_.load(), std::chrono::duration<double>(end - last_).count());
    }

private:
    std::atomic<int> pieces_{0};
    std::atomic<double> longest_{0};
    std::chrono::steady_clock::time_point last_;  // written and read by the one decode thread, then after it
};

void BM_DecodeCalledOffOrEnded(benchmark::State& state) {
    const std::string picture = costlyPicture(state.range(0));
    double pieceSeconds = 0, stopSeconds = 0, endSeconds = 0;
    int pieces = 0;
    for (auto _ : state) {
        {
            PieceClock clock;
            UIImageDecodeQueue::decode(picture, [](std::shared_ptr<UIImage>) {});
            if (!spinUntil([] { return UIImageDecodeQueue::unfinishedCount() == 0; }))
                return state.SkipWithError("the decode did not end");
            pieceSeconds = std::max(pieceSeconds, clock.longestSeconds(std::chrono::steady_clock::now()));
            pieces = clock.pieces();
        }
        for (const bool byShutdown : {false, true}) {
            PieceClock clock;
            auto request = UIImageDecodeQueue::decode(picture, [](std::shared_ptr<UIImage>) {});
            if (!spinUntil([&] { return clock.pieces() >= pieces / 2; }))
                return state.SkipWithError("the decode did not reach its middle");
            const auto start = std::chrono::steady_clock::now();
            if (byShutdown) {
                UIImageDecodeQueue::shutdown();
            } else {
                request->cancel();
                spinUntil([] { return UIImageDecodeQueue::unfinishedCount() == 0; });
            }
            (byShutdown ? endSeconds : stopSeconds) += bench::secondsSince(start);
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["pieces"] = pieces;
    state.counters["pieceMs"] = pieceSeconds * 1000;
    state.counters["stopMs"] = stopSeconds * 1000 / iterations;
    state.counters["endMs"] = endSeconds * 1000 / iterations;
    state.counters["KB"] = static_cast<double>(picture.size()) / 1024;
}
BENCHMARK(BM_DecodeCalledOffOrEnded)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// /proc/self/status in MB ("VmHWM:" the peak since resetPeakResident, "VmRSS:" now).
double statusMB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + field.size(), nullptr) / 1024;
    return 0;
}
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Eight list rows in a window ask for pictures — 2896 × 2896 PNGs (/0) or answers whose bodies never end
// (/1) — while their tab is switched away and back every 150 ms for 3 s; the tab is shown for 1 s and left
// ("leftMs": from leaving to the end of the last decode and download), then shown until every row shows
// its picture, or every body was cut ("doneS"). "peakMB" is the process's resident peak meanwhile (the
// in-process platform server's included), "baseMB" its resident memory before, "growthMB" the
// difference; "shown" the rows that showed their picture. Run one case with --benchmark_filter for its
// own figures.
void BM_RowsOfLargePicturesWhileTabsSwitch(benchmark::State& state) {
    constexpr int kListRows = 8;
    constexpr double kSwitchSeconds = 3, kSwitchEvery = 0.15;
    PictureRowsFixture fixture(state);
    if (!fixture.ready()) return;
    const bool endless = state.range(0) != 0;
    // An endless answer starts as a 2896² PNG would: signature and header.
    const std::string picture =
        endless ? PictureBytes::pngClaimingSize(2896, 2896).substr(0, 33) : PictureFactory::renderPNG(5, {2896, 2896});
    double peakMB = 0, baseMB = 0, growthMB = 0, leftSeconds = 0, doneSeconds = 0;
    int shown = 0;
    int64_t round = 0;
    for (auto _ : state) {
        auto window = UIWindow::create({{0, 0}, {375, 667}});
        auto tab = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
        std::vector<std::shared_ptr<XPImageView>> rows;
        const auto placeholder = XPImageViewRequestor::create("")->defaultImage;
        for (int row = 0; row < kListRows; ++row) {
            const std::string path = "/images/row-" + std::to_string(round) + "-" + std::to_string(row) + ".png";
            ScriptedAnswer answer = endless ? ScriptedAnswer::endlessBody(picture) : ScriptedAnswer::withBody(picture);
            answer.contentType = "image/png";
            fixture.server().script(path, answer);
            rows.push_back(XPImageView::create(CGRectMake(0, row * 80.0, 100, 75)));
            tab->addSubview(rows.back());
            rows.back()->setRequestor(XPImageViewRequestor::create(fixture.server().baseURL() + path));
        }
        ++round;
        baseMB = statusMB("VmRSS:");
        resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        for (bool showing = true; bench::secondsSince(start) < kSwitchSeconds; showing = !showing) {
            if (showing)
                window->addSubview(tab);
            else
                tab->removeFromSuperview();
            NSRunLoop::main().runUntil([] { return false; }, kSwitchEvery);
        }
        window->addSubview(tab);
        NSRunLoop::main().runUntil([&] { return false; }, 1.0);
        tab->removeFromSuperview();
        const auto left = std::chrono::steady_clock::now();
        NSRunLoop::main().runUntil(
            [] { return UIImageDecodeQueue::unfinishedCount() == 0 && NSURLSessionTask::unfinishedCount() == 0; },
            kWaitSeconds);
        leftSeconds += bench::secondsSince(left);
        const auto shownAgain = std::chrono::steady_clock::now();
        window->addSubview(tab);
        const auto allShown = [&] {
            return std::all_of(rows.begin(), rows.end(), [&](const auto& row) { return row->image() != placeholder; });
        };
        NSRunLoop::main().runUntil(
            [&] {
                return endless ? NSURLSessionTask::unfinishedCount() == 0 && UIImageDecodeQueue::unfinishedCount() == 0
                               : allShown();
            },
            kWaitSeconds);
        doneSeconds += bench::secondsSince(shownAgain);
        peakMB = std::max(peakMB, statusMB("VmHWM:"));
        growthMB = std::max(growthMB, statusMB("VmHWM:") - baseMB);
        shown = static_cast<int>(
            std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row->image() != placeholder; }));
    }
    state.counters["peakMB"] = peakMB;
    state.counters["baseMB"] = baseMB;
    state.counters["growthMB"] = growthMB;
    state.counters["shown"] = shown;
    state.counters["leftMs"] = leftSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["doneS"] = doneSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RowsOfLargePicturesWhileTabsSwitch)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// A list of 200 rows whose pictures' answers have no length and never end, shown 3 s and left. "growthMB" is the
// process's resident peak meanwhile over its memory before; "cpuPctAfter" its processor use (every thread's, the
// in-process server's included) from 1 s to 2 s after the list was left; "unfinished" the downloads still running
// then.
void BM_ListOfEndlessPicturesLeft(benchmark::State& state) {
    constexpr int kRows = 200;
    PictureRowsFixture fixture(state);
    if (!fixture.ready()) return;
    const std::string start = PictureBytes::pngClaimingSize(2896, 2896).substr(0, 33);
    double growthMB = 0, cpuPercent = 0;
    int64_t unfinished = 0, round = 0;
    for (auto _ : state) {
        auto window = UIWindow::create({{0, 0}, {375, 667}});
        auto tab = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
        std::vector<std::shared_ptr<XPImageView>> rows;
        for (int row = 0; row < kRows; ++row) {
            const std::string path = "/images/endless-" + std::to_string(round) + "-" + std::to_string(row) + ".png";
            ScriptedAnswer answer = ScriptedAnswer::endlessBody(start);
            answer.contentType = "image/png";
            fixture.server().script(path, answer);
            rows.push_back(XPImageView::create(CGRectMake(0, row * 4.0, 100, 75)));
            tab->addSubview(rows.back());
            rows.back()->setRequestor(XPImageViewRequestor::create(fixture.server().baseURL() + path));
        }
        ++round;
        const double baseMB = statusMB("VmRSS:");
        resetPeakResident();
        window->addSubview(tab);
        NSRunLoop::main().runUntil([] { return false; }, 3.0);
        tab->removeFromSuperview();
        rows.clear();
        tab.reset();
        NSRunLoop::main().runUntil([] { return false; }, 1.0);
        const double processorBefore = bench::processorSeconds();
        const auto from = std::chrono::steady_clock::now();
        NSRunLoop::main().runUntil([] { return false; }, 1.0);
        cpuPercent =
            std::max(cpuPercent, 100 * (bench::processorSeconds() - processorBefore) / bench::secondsSince(from));
        growthMB = std::max(growthMB, statusMB("VmHWM:") - baseMB);
        unfinished = std::max(unfinished, NSURLSessionTask::unfinishedCount());
        NSRunLoop::main().runUntil([] { return NSURLSessionTask::unfinishedCount() == 0; }, kWaitSeconds);
    }
    state.counters["growthMB"] = growthMB;
    state.counters["cpuPctAfter"] = cpuPercent;
    state.counters["unfinished"] = double(unfinished);
}
BENCHMARK(BM_ListOfEndlessPicturesLeft)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
