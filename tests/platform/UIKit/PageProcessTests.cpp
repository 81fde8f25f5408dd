/*
 * Tests the page processes the app starts and the framed channel it uses to talk to them. The
 * PageProcess tests exchange echo messages through main-run-loop handlers, use unfinishedCount to
 * track requests awaiting replies, and read /proc for each child's descriptors, limits and
 * processor time. The PageChannel tests join two channels over a socket pair, queue and flush on
 * one side, and use receive and next on the other. SharedPixels is checked by drawing through one
 * mapping and reading through another.
 */
#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/FirstFrame.h"
#include "UIKit/PageChannel.h"
#include "UIKit/PageChannels.h"
#include "UIKit/PageProcess.h"
#include "UIKit/SharedPixels.h"
#include "support/PageProcesses.h"
#include "support/TestHome.h"

namespace {

class PageProcessTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        PageProcess::shutdown();  // no spare process left by a test before
    }

    void TearDown() override {
        PageProcess::shutdown();
        EXPECT_TRUE(childProcesses().empty()) << "every page process is reaped";
        CarivoTestCase::TearDown();
    }

    // Sends an echo and waits for it.
    std::string echo(PageProcess& process, const std::string& text) {
        std::string answer;
        bool answered = false;
        process.setMessageHandler([&](PageMessage message) {
            answer = message.payload;
            answered = message.kind == PageMessageKind::Echo;
        });
        PageMessage request(PageMessageKind::Echo);
        request.payload = text;
        process.send(std::move(request));
        // The wait's result is ignored: if no echo comes within 60 seconds the caller gets
        // whatever answer holds, possibly empty, and its own comparison fails.
        NSRunLoop::main().runUntil([&] { return answered; }, 60);
        process.setMessageHandler(nullptr);  // a later answer must not reach the locals above
        return answer;
    }
};

std::vector<std::string> descriptorsOf(pid_t pid) {
    std::vector<std::string> names;
    DIR* folder = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    // Keeps reading while readdir yields entries, and yields nothing when the folder could not be
    // opened, giving an empty list.
    while (dirent* entry = folder != nullptr ? readdir(folder) : nullptr) {
        // Skips . and ..; the names are then sorted as strings, so "10" would come before "2".
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    if (folder != nullptr) closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

std::string limitsOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/limits");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The processor time a process has used, in seconds.
double processorSecondsOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // /proc/<pid>/stat puts the name in parentheses. Starting two characters past the last ')'
    // skips it and the following space, so the stream begins at field 3, the state.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // after the name, which may hold spaces
    std::string field;
    // Eleven fields, 3 through 13, are skipped so the next two reads are fields 14 and 15, user
    // and system time in clock ticks.
    for (int i = 3; i < 14; ++i) fields >> field;  // state ... cmajflt
    double user = 0, system = 0;
    fields >> user >> system;
    // Ticks become seconds by the kernel's tick rate: at 100 ticks a second, 180 user and 70
    // system ticks give 2.5.
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The soft and hard processor limits as /proc tells them ("unlimited" for none).
std::pair<std::string, std::string> processorLimitsOf(const std::string& limits) {
    // 12 is the length of "Max cpu time", so the stream starts right after the row's label and its
    // first two words are the soft and hard limits.
    std::istringstream line(limits.substr(limits.find("Max cpu time") + 12));
    std::string soft, hard;
    line >> soft >> hard;
    return {soft, hard};
}

TEST_F(PageProcessTest, AProcessServesUnderItsLimitsWithOnlyItsChannel) {
    auto process = PageProcess::start();
    // A 3 MiB payload must come back with its full length, and no request stays unfinished
    // afterwards.
    EXPECT_EQ(echo(*process, std::string(3 * 1024 * 1024, 'x')).size(), 3u * 1024 * 1024);
    EXPECT_EQ(PageProcess::unfinishedCount(), 0u);
    // Only the three standard descriptors and descriptor 3 may be open in the child; all the names
    // here are single digits, so the sorted order is numeric too.
    EXPECT_EQ(descriptorsOf(process->pid()), (std::vector<std::string>{"0", "1", "2", "3"}));
    const std::string limits = limitsOf(process->pid());
    // Each request has ten seconds of processor time from where the process stands, whatever it used before.
    const auto [soft, hard] = processorLimitsOf(limits);
    const double used = processorSecondsOf(process->pid());
    // The soft limit must lie between floor(used)+10 and ceil(used)+11. For example, with 2.4
    // seconds used it must be 12 to 14.
    EXPECT_GE(std::stod(soft), std::floor(used) + 10) << limits;
    EXPECT_LE(std::stod(soft), std::ceil(used) + 11) << limits;
    rlimit ours{};
    getrlimit(RLIMIT_CPU, &ours);
    // The hard limit is checked only when the test runs without one, since an unprivileged child
    // cannot hold a hard limit above its parent's.
    if (ours.rlim_max == RLIM_INFINITY) {
        EXPECT_EQ(hard, "unlimited") << "the hard limit is the app's";
    }
    // The file-size and core-size rows must both read 0 soft and 0 hard, matched with the exact
    // column spacing /proc prints.
    EXPECT_NE(limits.find("Max file size             0                    0"), std::string::npos) << limits;
    EXPECT_NE(limits.find("Max core file size        0                    0"), std::string::npos) << limits;

    std::vector<uint32_t> kinds;
    process->setMessageHandler([&](PageMessage message) { kinds.push_back(message.kind); });
    // 777 is sent as a kind the process does not serve. It counts as unfinished until the Refused
    // reply arrives, and then the count is back to 0.
    process->send(PageMessage(777));
    EXPECT_EQ(PageProcess::unfinishedCount(), 1u);
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !kinds.empty(); }, 60));
    EXPECT_EQ(kinds, std::vector<uint32_t>{PageMessageKind::Refused});
    EXPECT_EQ(PageProcess::unfinishedCount(), 0u);
}

// During the launch the spare starts only once the first frame is drawn; a page that needs a process before then
// still gets one at once.
TEST_F(PageProcessTest, TheSpareAskedForDuringTheLaunchStartsAfterItsFirstFrame) {
    {
        FirstFrame launch;
        // Two requests for a spare under a FirstFrame give one spare, and none starts until
        // FirstFrame::drawn runs.
        PageProcess::prepareSpare();
        PageProcess::prepareSpare();
        EXPECT_EQ(PageProcess::runningCount(), 0u);
        // A page asking for a process before the first frame gets one at once, so the count is 1
        // while the spare is still held back.
        auto page = PageProcess::start();
        EXPECT_EQ(PageProcess::runningCount(), 1u);
        FirstFrame::drawn();
        EXPECT_EQ(PageProcess::runningCount(), 2u) << "the spare, once";
    }
    // Once the launch scope has ended, this start may be served by the spare started above; either
    // way it must answer.
    auto process = PageProcess::start();
    EXPECT_EQ(echo(*process, "spare"), "spare");
}

TEST_F(PageProcessTest, AProcessKilledWhileItWorksIsReportedOnceAndTheNextOneWorks) {
    auto process = PageProcess::start();
    ASSERT_EQ(echo(*process, "up"), "up");
    int ends = 0;
    std::string reason;
    process->setEndHandler([&](const PageProcess::End& end) {
        ++ends;
        reason = end.reason;
    });
    // The echo is sent just before the kill so the process dies with a request pending. Afterwards
    // the end must be reported once and the request must no longer count as unfinished.
    process->send(PageMessage(PageMessageKind::Echo));
    ::kill(process->pid(), SIGKILL);  // as the kernel ends one past its limits
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return ends > 0; }, 60));
    // Runs the loop another 0.2 seconds with no exit condition, giving a second end report time to
    // arrive and raise ends to 2.
    NSRunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(reason, "killed by signal 9");
    EXPECT_TRUE(process->hasEnded());
    EXPECT_EQ(PageProcess::unfinishedCount(), 0u);

    auto next = PageProcess::start();
    EXPECT_EQ(echo(*next, "next"), "next");
}

TEST_F(PageProcessTest, AProcessEndedByItsOwnerTellsNothingAndIsReaped) {
    auto process = PageProcess::start();
    ASSERT_EQ(echo(*process, "up"), "up");
    bool told = false;
    process->setEndHandler([&](const PageProcess::End&) { told = true; });
    // end() called by the owner must not reach the end handler. shutdown then stops the spare, so
    // runningCount 0 shows both are gone.
    process->end();
    process = nullptr;
    PageProcess::shutdown();  // the spare one too
    EXPECT_FALSE(told);
    EXPECT_EQ(PageProcess::runningCount(), 0u);
}

TEST_F(PageProcessTest, RequestsSentBeforeTheProcessRunsAreAnsweredInOrderOnceItsIdIsKnown) {
    auto process = PageProcess::start();
    EXPECT_EQ(process->pid(), -1) << "it starts off the main thread";
    std::vector<std::string> answers;
    // idKnown starts true and turns false if any answer arrives while pid() is not yet positive.
    bool idKnown = true;
    process->setMessageHandler([&](PageMessage message) {
        answers.push_back(message.payload);
        idKnown = idKnown && process->pid() > 0;
    });
    for (const char* text : {"一", "二", "三"}) {
        PageMessage request(PageMessageKind::Echo);
        request.payload = text;
        process->send(std::move(request));
    }
    // All three requests count as unfinished before the process runs; they must come back in
    // sending order, with the count back to 0.
    EXPECT_EQ(PageProcess::unfinishedCount(), 3u);
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return answers.size() == 3; }, 60));
    EXPECT_EQ(answers, (std::vector<std::string>{"一", "二", "三"}));
    EXPECT_TRUE(idKnown);
    EXPECT_EQ(PageProcess::unfinishedCount(), 0u);
}

// Ended at once, a process is caught before it starts or while it starts: either way none is left and nothing is told.
TEST_F(PageProcessTest, AProcessEndedBeforeItRunsLeavesNoProcessAndTellsNothing) {
    int ends = 0;
    // Five rounds give end() the chance to land both before a process is started and while it is
    // starting.
    for (int i = 0; i < 5; ++i) {
        auto process = PageProcess::start();
        process->setEndHandler([&](const PageProcess::End&) { ++ends; });
        process->send(PageMessage(PageMessageKind::Echo));
        process->end();
    }
    EXPECT_EQ(PageProcess::unfinishedCount(), 0u);
    // Both counts must reach zero; childProcesses being empty shows the children were reaped as
    // well as ended.
    ASSERT_TRUE(
        NSRunLoop::main().runUntil([] { return PageProcess::runningCount() == 0 && childProcesses().empty(); }, 60));
    EXPECT_EQ(echo(*PageProcess::start(), "next"), "next");  // answered behind anything the ended ones told
    EXPECT_EQ(ends, 0);

    // A process started and shut down at once with a request queued must leave nothing running or
    // unreaped.
    PageProcess::start()->send(PageMessage(PageMessageKind::Echo));
    PageProcess::shutdown();
    EXPECT_EQ(PageProcess::runningCount(), 0u);
    EXPECT_TRUE(childProcesses().empty());
}

TEST_F(PageProcessTest, AProgramThatCannotStartIsReportedOnce) {
    std::vector<std::string> reasons;
    bool started = false;
    // PageChannels::add is used directly with a launch whose program path does not exist. The
    // callbacks post to the main queue, and reason is captured by value because the reference
    // passed in does not outlive the callback.
    const uint64_t id = PageChannels::add(
        PageLaunch("/nonexistent/carivo-pages", false),
        [&](pid_t) { dispatch_async(dispatch_get_main_queue(), [&] { started = true; }); }, [](PageMessage) {},
        [&](const std::string& reason) {
            dispatch_async(dispatch_get_main_queue(), [&, reason] { reasons.push_back(reason); });
        });
    PageChannels::send(id, PageMessage(PageMessageKind::Echo));
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return !reasons.empty(); }, 60));
    EXPECT_EQ(PageProcess::runningCount(), 0u);
    EXPECT_EQ(echo(*PageProcess::start(), "next"), "next");  // answered behind a second report
    // Exactly one "not started" report, and the started callback never ran.
    EXPECT_EQ(reasons, std::vector<std::string>{"not started"});
    EXPECT_FALSE(started);
}

TEST(PageChannel, AFramePastItsBoundsOrNotOfItsShapeBreaksTheChannel) {
    struct Case {
        const char* name;
        std::vector<uint32_t> head;  // magic, kind, answers, header bytes, payload bytes, descriptors
        std::string rest;
    };
    const uint32_t magic = 0x43504731;
    // Each case differs from a well-formed frame with a two-byte "{}" header in one respect: the
    // magic, an oversized length, nine descriptors, a descriptor counted but never passed, or a
    // header that is not a JSON object.
    const std::vector<Case> cases = {
        {"another magic", {0x1234, 1, 1, 2, 0, 0}, "{}"},
        {"header too long", {magic, 1, 1, 0x7fffffff, 0, 0}, ""},
        {"payload too long", {magic, 1, 1, 2, 0x7fffffff, 0}, "{}"},
        {"too many descriptors", {magic, 1, 1, 2, 0, 9}, "{}"},
        {"descriptors that did not come", {magic, 1, 1, 2, 0, 1}, "{}"},
        {"header not an object", {magic, 1, 1, 2, 0, 0}, "[]"},
        {"header not JSON", {magic, 1, 1, 2, 0, 0}, "{x"},
    };
    for (const Case& c : cases) {
        int fds[2];
        // Non-blocking, so receive returns with what was written instead of waiting for bytes a
        // bad frame will never get.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
        UniqueFd writer(fds[1]);
        PageChannel reader{UniqueFd(fds[0])};
        // The head words are copied in host byte order; six 32-bit words make a 24-byte head
        // before the rest.
        std::string bytes(reinterpret_cast<const char*>(c.head.data()), c.head.size() * 4);
        bytes += c.rest;
        ASSERT_EQ(write(writer.get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
        reader.receive();
        // For every case no message is produced and the channel reports itself broken.
        EXPECT_FALSE(reader.next()) << c.name;
        EXPECT_TRUE(reader.broken()) << c.name;
    }
}

TEST(PageChannel, MessagesKeepTheirPartsAndDescriptorsAcrossTheChannel) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    PageChannel writer{UniqueFd(fds[1])}, reader{UniqueFd(fds[0])};
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    UniqueFd pipeRead(pipeFds[0]);
    for (int i = 0; i < 3; ++i) {
        PageMessage message(PageMessageKind::PDFDraw);
        message.header["index"] = i;
        message.payload = std::string(size_t(100'000) * i, 'a' + i);
        // Only the middle message carries a descriptor, a duplicate of the pipe's writing end.
        if (i == 1) message.descriptors.emplace_back(dup(pipeFds[1]));
        message.answers = 2;
        writer.queue(std::move(message));
    }
    // The original writing end is closed, so the pipe can only be written through the descriptor
    // that crossed the channel.
    close(pipeFds[1]);
    std::vector<PageMessage> received;
    // flush runs on its own thread because this socket blocks, and 300,000 payload bytes may not
    // fit its buffer until the reader below drains it.
    std::thread flushing([&] { writer.flush(); });
    // Stops once three messages are in or receive no longer reports Pending. One receive may
    // complete several messages, and the inner loop drains them all.
    while (received.size() < 3 && reader.receive() == PageChannel::Progress::Pending) {
        while (auto message = reader.next()) received.push_back(std::move(*message));
    }
    flushing.join();
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].header["index"], i);
        EXPECT_EQ(received[i].payload.size(), size_t(100'000) * i);
        EXPECT_EQ(received[i].answers, 2u);
        EXPECT_EQ(received[i].descriptors.size(), i == 1 ? 1u : 0u);
    }
    ASSERT_EQ(write(received[1].descriptors[0].get(), "z", 1), 1) << "the descriptor is the pipe's writing end";
    char byte = 0;
    EXPECT_EQ(read(pipeRead.get(), &byte, 1), 1);
    EXPECT_EQ(byte, 'z');
}

// A header being read is given up once asked to stop: the message stays whole, to be read later (or dropped).
TEST(PageChannel, AHeaderReadWhenAskedToStopIsLeftWhole) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    PageChannel writer{UniqueFd(fds[1])}, reader{UniqueFd(fds[0])};
    PageMessage message(PageMessageKind::PDFOpened);
    message.header["links"] = JSON::array({JSON::array({1, 2, 3, 4, "a"}), JSON::array({5, 6, 7, 8, "b"})});
    message.answers = 1;
    writer.queue(std::move(message));
    std::thread flushing([&] { writer.flush(); });
    std::optional<PageMessage> received;
    // stop is true from the start, so every next(&stop) gives up, and the plain next() after it
    // must still find the message whole.
    const std::atomic<bool> stop{true};
    while (!received && reader.receive() == PageChannel::Progress::Pending) {
        EXPECT_FALSE(reader.next(&stop).has_value());
        received = reader.next();
    }
    flushing.join();
    // Giving up a header read must not break the channel.
    EXPECT_FALSE(reader.broken());
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->header["links"][1][4], "b");
}

// A socket with little room takes each frame in pieces, cut anywhere in its head, header or payload.
TEST(PageChannel, FramesTakenByTheSocketAPieceAtATimeArriveWhole) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds), 0);
    // A 4096-byte send buffer, far below the 70,001-byte payload, makes single writes end partway
    // through frames.
    const int small = 4096;
    ASSERT_EQ(setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    PageChannel writer{UniqueFd(fds[1])}, reader{UniqueFd(fds[0])};
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    UniqueFd pipeRead(pipeFds[0]), pipeWrite(pipeFds[1]);
    // The sizes cover an empty payload, a single byte, one much larger than the buffer and a small
    // one after it.
    const std::vector<size_t> sizes = {0, 1, 70'001, 3};
    std::vector<std::string> payloads;
    for (size_t i = 0; i < sizes.size(); ++i) {
        PageMessage message(PageMessageKind::PDFDraw);
        message.header["index"] = i;
        message.header["text"] = std::string(300, 'h');
        std::string payload(sizes[i], '\0');
        // Each byte depends on its position and the message index, so a misplaced piece changes
        // the bytes. For example, byte 0 of message 2 is 'c'.
        for (size_t at = 0; at < payload.size(); ++at) payload[at] = static_cast<char>('a' + (at * 7 + i) % 26);
        payloads.push_back(payload);
        message.payload = std::move(payload);
        if (i == 2) message.descriptors.emplace_back(dup(pipeWrite.get()));
        writer.queue(std::move(message));
    }
    std::vector<PageMessage> received;
    int pieces = 0;
    // The 10,000-round limit ends the loop if frames stop arriving.
    for (int round = 0; round < 10'000 && received.size() < sizes.size(); ++round) {
        // flush(1) makes at most one write per round. Every round the reader must still report
        // Pending, never Broken or closed, even with a frame half read.
        const PageChannel::Progress progress = writer.flush(1);  // one write a round
        ASSERT_NE(progress, PageChannel::Progress::Broken);
        if (progress == PageChannel::Progress::Pending) ++pieces;
        ASSERT_EQ(reader.receive(), PageChannel::Progress::Pending);
        while (auto message = reader.next()) received.push_back(std::move(*message));
    }
    // More than four Pending flushes show that frames really were split across writes.
    EXPECT_GT(pieces, 4) << "the socket took the frames in pieces";
    ASSERT_EQ(received.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(received[i].header["index"], i);
        EXPECT_EQ(received[i].header["text"], std::string(300, 'h'));
        EXPECT_TRUE(received[i].payload == payloads[i]) << "payload " << i;
        EXPECT_EQ(received[i].descriptors.size(), i == 2 ? 1u : 0u);
    }
}

}  // namespace

namespace {

TEST(SharedPixels, WhatTheProcessDrawsTheAppReadsAndOnlySealedMemoryIsDrawnInto) {
    auto shown = SharedPixels::create(4, 3);
    ASSERT_TRUE(shown);
    // open maps the same memory through shown's descriptor, so drawing through one must be visible
    // through the other.
    auto drawn = SharedPixels::open(shown->descriptor(), 4, 3);
    ASSERT_TRUE(drawn);
    cairo_t* cr = cairo_create(drawn->surface());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The surface is flushed so cairo has finished its writes before the other mapping is read.
    cairo_surface_flush(drawn->surface());
    // pixels[11] is the last of the 4×3 pixels, so it turning red shows the paint reached the end
    // of the shared memory.
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown->surface()));
    EXPECT_EQ(pixels[11], 0xffff0000u);

    EXPECT_FALSE(SharedPixels::open(shown->descriptor(), 4, 4)) << "larger than the memory";
    // A zero side and a side above kMaximumSide are both refused by create.
    EXPECT_FALSE(SharedPixels::create(0, 3));
    EXPECT_FALSE(SharedPixels::create(SharedPixels::kMaximumSide + 1, 1));
    UniqueFd unsealed(memfd_create("unsealed", MFD_CLOEXEC));
    // 48 bytes is exactly 4×3 pixels of 4 bytes each, so the size is right and the missing seals
    // are the only reason left for the refusal.
    ASSERT_EQ(ftruncate(unsealed.get(), 4 * 3 * 4), 0);
    EXPECT_FALSE(SharedPixels::open(std::move(unsealed), 4, 3)) << "its size could change under the app";
}

}  // namespace
