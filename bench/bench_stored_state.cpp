// Reading what a previous launch stored, at several sizes, side by side with a library's own parse of
// the same data ("ratio", the two taken in turn in every iteration), and per byte to show that the time
// grows linearly with the file.
// - A stored first page: the page-1 answer in the platform's binary archive, read back into the JSON tree
//   the page fills its models from. No outside library reads that format; the anchor is the same tree in
//   MessagePack, the binary format closest to it, read by nlohmann-json (which also parses the answers).
//   The same data as JSON text parsed by nlohmann-json is printed beside it ("ratioJsonText").
// - The archived user: the user defaults file (an XML property list) holding the signed-in user, read
//   into its values, against libxml2 parsing the same file into its tree, which the reader is built on.
// - Kills: a child process signs in, registers and logs out through the app's own session calls in a
//   loop and is killed at a random moment, 100 times on one home; after each kill the stored session must
//   be whole (the old or the new one), and the next start must leave no temporary file of a write behind.
#include <benchmark/benchmark.h>
#include <csignal>
#include <libxml/parser.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "Common/Request/PasswordLoginResponse.h"
#include "Common/UserManager.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSKeyedArchiver.h"
#include "Foundation/PropertyList.h"
#include "support/SideBySide.h"
#include "support/StoredHome.h"

namespace {

using bench::secondsOf;
using bench::SideBySide;

// ---- first pages ---------------------------------------------------------------------------

// The hot-spot page's page-1 answer with `rows` projects in its list (a real first page has 20).
JSON firstPageWithRows(int rows) { return bench::firstPageAnswer("HOTSPOT-CARE", "http://127.0.0.1:8080", rows); }

void BM_ReadStoredFirstPageOverLibrary(benchmark::State& state) {
    const JSON answer = firstPageWithRows(static_cast<int>(state.range(0)));
    const auto archived = NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::fromJSON(answer));
    if (!archived) return state.SkipWithError("the page cannot be archived");
    const std::string& archive = *archived;
    const std::vector<uint8_t> messagePack = JSON::to_msgpack(answer);
    const std::string text = answer.dump();

    SideBySide timing;
    double jsonTextSeconds = 0;
    bool readBack = true;
    for (auto _ : state) {
        timing.appSeconds += secondsOf([&] {
            auto stored = NSKeyedUnarchiver::unarchiveObjectWithData(archive);
            auto tree = stored ? stored->toJSON() : std::nullopt;
            readBack = readBack && tree && tree->size() == answer.size();
            benchmark::DoNotOptimize(tree);
        });
        timing.anchorSeconds += secondsOf([&] { benchmark::DoNotOptimize(JSON::from_msgpack(messagePack)); });
        jsonTextSeconds += secondsOf([&] { benchmark::DoNotOptimize(JSON::parse(text)); });
    }
    if (!readBack) return state.SkipWithError("the stored page did not read back");
    timing.report(state);
    timing.reportPerByte(state, archive.size());
    state.counters["messagePackBytes"] = static_cast<double>(messagePack.size());
    state.counters["ratioJsonText"] = jsonTextSeconds > 0 ? timing.appSeconds / jsonTextSeconds : 0;
}
BENCHMARK(BM_ReadStoredFirstPageOverLibrary)
    ->ArgName("rows")
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// ---- the archived user ---------------------------------------------------------------------

// The user defaults as the app leaves them after a sign-in, with `extraEntries` more stored texts (such as
// the search texts it keeps) to make the file larger.
std::string userDefaultsFile(int extraEntries) {
    PlistValue::Dictionary values;
    values.set("userAccessToken", "c2VydmVyLXNpZGUgdG9rZW4gZm9yIHRoZSBiZW5jaG1hcms6IDEyMzQ1Njc4OTA");
    values.set("userName", "张小明");
    values.set("userGender", "男");
    values.set("userBrithday", "1990-05-12");
    values.set("userPhone", "13800138000");
    values.set("userPicture", "http://127.0.0.1:8080/attachments/user/portrait-20161212.png");
    values.set("deviceId", "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    values.set("searchBarText", "助学");
    values.set("setDateKey", "2016-12-12");
    values.set("launchCount", 42);
    for (int i = 0; i < extraEntries; ++i)
        values.set("storedText." + std::to_string(i), "山区学校的午餐计划 第" + std::to_string(i) + "期 & <更多>");
    return PlistValue(std::move(values)).toXMLData().value_or("");
}

void BM_ReadArchivedUserOverLibxml(benchmark::State& state) {
    const std::string file = userDefaultsFile(static_cast<int>(state.range(0)));
    if (file.empty()) return state.SkipWithError("the defaults cannot be written");
    xmlInitParser();
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

    SideBySide timing;
    bool readBack = true;
    for (auto _ : state) {
        timing.appSeconds += secondsOf([&] {
            auto values = PlistValue::fromXMLData(file);
            readBack = readBack && values && values->objectForKey("userName");
            benchmark::DoNotOptimize(values);
        });
        timing.anchorSeconds += secondsOf([&] {
            xmlDoc* document = xmlReadMemory(file.data(), static_cast<int>(file.size()), "plist.xml", nullptr, options);
            benchmark::DoNotOptimize(document);
            xmlFreeDoc(document);
        });
    }
    if (!readBack) return state.SkipWithError("the stored user did not read back");
    timing.report(state);
    timing.reportPerByte(state, file.size());
}
BENCHMARK(BM_ReadArchivedUserOverLibxml)
    ->ArgName("extraEntries")
    ->Arg(0)
    ->Arg(300)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// ---- kills -----------------------------------------------------------------------------------

const char* const kSessionKeys[] = {"userAccessToken", "userName",   "userPhone",
                                    "userPicture",     "userGender", "userBrithday"};

// Never returns: signs in, registers and logs out in turn until it is killed. Says when it has started.
[[noreturn]] void runSessionsUntilKilled(int startedPipe) {
    NSResetHomeDirectoryForTesting();
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    auto answer = std::make_shared<PasswordLoginResponse>();
    answer->parseWithJsonObject(JSON::parse(R"({"success":true,"data":{"accessToken":"tok-login","name":"张小明",
        "phone":"13800138000","gender":1,"birthday":"1990-05-12","picture":"http://127.0.0.1/p.png"}})"));
    auto user = UserManager::defaultManager();
    user->phone();  // the home is set up (and cleared) before the parent starts its clock
    const char started = 1;
    if (::write(startedPipe, &started, 1) != 1) _exit(1);
    for (;;) {
        user->login(*answer);
        user->logout();
        user->registerUser("tok-register", "13900139000");
        user->logout();
    }
}

// The stored session is whole: signed out with every field empty, or one of the two sessions complete.
bool sessionIsWhole(const PlistValue::Dictionary& stored) {
    std::string joined;
    for (const char* key : kSessionKeys) {
        const PlistValue* value = stored.find(key);
        joined += std::string(value && value->asString() ? *value->asString() : "") + "|";
    }
    return joined == "||||||" || joined == "tok-login|张小明|13800138000|http://127.0.0.1/p.png|男|1990-05-12|" ||
           joined == "tok-register|名字未设置|13900139000||请选择|请选择|";
}

size_t temporaryFilesIn(const std::string& folder) {
    size_t count = 0;
    for (const auto& name : NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder))
        if (name.find(".tmp-") != std::string::npos) ++count;
    return count;
}

void BM_SessionSurvivesKills(benchmark::State& state) {
    const int kills = static_cast<int>(state.range(0));
    bench::BenchmarkHome home;
    if (!home.ready()) return state.SkipWithError("no home");
    const std::string preferences = NSPreferencesDirectory();
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 20000);
    int halfSessions = 0, unreadable = 0, signedIn = 0, leftoversBeforeStart = 0, leftoversAfterStart = 0;
    for (auto _ : state) {
        for (int kill = 0; kill < kills; ++kill) {
            int started[2];
            if (::pipe(started) != 0) return state.SkipWithError("no pipe");
            const pid_t child = ::fork();
            if (child == 0) runSessionsUntilKilled(started[1]);
            char byte = 0;
            const bool running = ::read(started[0], &byte, 1) == 1;
            ::close(started[0]);
            ::close(started[1]);
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            if (!running) return state.SkipWithError("the child did not start");

            leftoversBeforeStart += static_cast<int>(temporaryFilesIn(preferences));
            const std::string file = preferences + "/" + NSUserDefaults::kDomain + ".plist";
            auto stored = PlistValue::contentsOfFile(file);
            const PlistValue::Dictionary* values = stored ? stored->asDictionary() : nullptr;
            if (!values) {
                unreadable += NSFileManager::defaultManager().itemExistsAtPath(file) ? 1 : 0;  // none yet is fine
            } else {
                halfSessions += sessionIsWhole(*values) ? 0 : 1;
                signedIn += values->find("userAccessToken") && !values->find("userAccessToken")->asString()->empty();
            }
            // The next start.
            NSResetHomeDirectoryForTesting();
            NSHomeDirectory();
            leftoversAfterStart += static_cast<int>(temporaryFilesIn(preferences));
        }
    }
    state.counters["kills"] = kills;
    state.counters["halfSessions"] = halfSessions;
    state.counters["unreadable"] = unreadable;
    state.counters["signedInAtKill"] = signedIn;
    state.counters["tmpBeforeStart"] = leftoversBeforeStart;
    state.counters["tmpAfterStart"] = leftoversAfterStart;
    state.counters["tmpAtEnd"] = static_cast<double>(temporaryFilesIn(preferences));
}
BENCHMARK(BM_SessionSurvivesKills)->ArgName("kills")->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// What clearing the temporary files of unfinished writes costs a start, with a home full of cached pictures.
void BM_StartOverCachedPictures(benchmark::State& state) {
    bench::BenchmarkHome home;
    if (!home.ready()) return state.SkipWithError("no home");
    const std::string pictures = NSCachesDirectory() + "/ImageCache";
    auto& files = NSFileManager::defaultManager();
    files.createDirectoryAtPath(pictures, true);
    for (int64_t i = 0; i < state.range(0); ++i)
        files.createFileAtPath(pictures + "/" + std::to_string(i), "jpeg", 0600);
    for (auto _ : state) {
        NSResetHomeDirectoryForTesting();
        benchmark::DoNotOptimize(NSHomeDirectory());
    }
}
BENCHMARK(BM_StartOverCachedPictures)
    ->ArgName("pictures")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
