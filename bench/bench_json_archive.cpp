// Reading API answers and storing them: JSON decoding, the archive written for a first page, and reading
// it back, for answers of about a megabyte in the shapes that used to cost time growing with the square of
// an object's key count. Each should take time linear in the answer's size. Side by side with their
// library's own cost on the same bytes ("ratio", the two taken in turn in every iteration): a 1 MB project
// list decoded into the app's models against nlohmann-json's parse alone, and each stored shape read back
// against nlohmann-json reading the same tree as MessagePack.
#include <benchmark/benchmark.h>
#include <iterator>
#include <string>

#include "Common/Request/ProjectListModel.h"
#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSKeyedArchiver.h"
#include "support/SideBySide.h"
#include "support/ThousandProjects.h"

namespace {

using bench::secondsOf;
using bench::SideBySide;

constexpr size_t kAnswerBytes = 1u << 20;

// One object with as many keys as fit: {"success":true,"k0":0,"k1":1,...}.
std::string wideObject(size_t bytes) {
    std::string text = R"({"success":true)";
    for (int i = 0; text.size() < bytes; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

// A list answer: many small project objects.
std::string projectList(size_t bytes) {
    std::string text = R"({"success":true,"error":"","totalCount":9999,"list":[)";
    for (int i = 0; text.size() < bytes; ++i) {
        if (i) text += ",";
        text +=
            R"({"id":)" + std::to_string(i) +
            R"(,"name":"山区学校的午餐计划","donationAmount":1234.5,"pictures":[{"url":"http://127.0.0.1/p.png","width":640,"height":480}]})";
    }
    return text + "]}";
}

// Objects inside objects, each with a few hundred keys.
std::string objectOfObjects(size_t bytes) {
    std::string text = R"({"success":true,"groups":{)";
    for (int group = 0; text.size() < bytes; ++group) {
        if (group) text += ",";
        text += "\"g" + std::to_string(group) + "\":{";
        for (int key = 0; key < 300; ++key) text += (key ? ",\"k" : "\"k") + std::to_string(key) + "\":\"v\"";
        text += "}";
    }
    return text + "}}";
}

// A list of objects with 300 string members each, the keys long enough to need storage of their own.
std::string listOfWideRecords(size_t bytes) {
    std::string text = R"({"success":true,"list":[)";
    for (int record = 0; text.size() < bytes; ++record) {
        text += record ? ",{" : "{";
        for (int key = 0; key < 300; ++key)
            text += (key ? ",\"" : "\"") + std::string("attribute_name_") + std::to_string(key) + "\":\"value " +
                    std::to_string(record) + "\"";
        text += "}";
    }
    return text + "]}";
}

// Arrays nested nearly as deep as an archive may go, again and again.
std::string deepArrays(size_t bytes) {
    constexpr int kDepth = 240;
    std::string text = "[";
    for (int chain = 0; text.size() < bytes; ++chain) {
        if (chain) text += ",";
        text += std::string(kDepth, '[') + std::to_string(chain) + std::string(kDepth, ']');
    }
    return text + "]";
}

// A few long strings with escapes and text outside ASCII.
std::string longStrings(size_t bytes) {
    std::string piece;
    while (piece.size() < 64 * 1024) piece += "山区学校的午餐计划 \\n \\\"quoted\\\" \\u00e9 plain ascii text; ";
    std::string text = R"({"success":true,"texts":[)";
    for (int i = 0; text.size() < bytes; ++i) text += (i ? ",\"" : "\"") + piece + "\"";
    return text + "]}";
}

struct Shape {
    const char* name;
    std::string (*make)(size_t);
};

const Shape kShapes[] = {
    {"wide_object", wideObject},
    {"project_list", projectList},
    {"object_of_300_key_objects", objectOfObjects},
    {"list_of_300_key_records", listOfWideRecords},
    {"deep_arrays", deepArrays},
    {"long_strings", longStrings},
};

std::string answerOfShape(int shape) { return kShapes[shape].make(kAnswerBytes); }

// The platform's list answer, its projects repeated until it holds about a megabyte.
std::string megabyteProjectList() {
    JSON answer = bench::thousandProjectAnswer("http://127.0.0.1:8080");
    JSON& list = answer["data"];
    const JSON once = list;
    while (answer.dump().size() < kAnswerBytes)
        for (const auto& project : once) list.push_back(project);
    answer["totalCount"] = list.size();
    return answer.dump();
}

void BM_ProjectListAnswerToModels(benchmark::State& state) {
    const std::string answer = megabyteProjectList();
    SideBySide timing;
    size_t projects = 0;
    for (auto _ : state) {
        timing.appSeconds += secondsOf([&] {
            ProjectListModel page;
            if (auto decoded = NSJSONSerialization::JSONObjectWithData(answer)) page.parseWithJsonObject(*decoded);
            projects = page.data.size();
        });
        timing.anchorSeconds += secondsOf([&] { benchmark::DoNotOptimize(JSON::parse(answer)); });
    }
    if (projects == 0) return state.SkipWithError("the answer gave no models");
    timing.report(state);
    state.counters["projects"] = static_cast<double>(projects);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_ProjectListAnswerToModels)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_DecodeAnswer(benchmark::State& state) {
    const std::string answer = answerOfShape(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(NSJSONSerialization::JSONObjectWithData(answer));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}

void BM_ArchiveFirstPage(benchmark::State& state) {
    const JSON answer = *NSJSONSerialization::JSONObjectWithData(answerOfShape(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::fromJSON(answer)));
}

void BM_ReadStoredFirstPage(benchmark::State& state) {
    const JSON answer = *NSJSONSerialization::JSONObjectWithData(answerOfShape(static_cast<int>(state.range(0))));
    const auto archived = NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::fromJSON(answer));
    if (!archived) return state.SkipWithError("the answer cannot be archived");
    const std::string& archive = *archived;
    // No outside library reads the archive: the anchor is the same tree in MessagePack read by nlohmann-json.
    const std::vector<uint8_t> messagePack = JSON::to_msgpack(answer);
    SideBySide timing;
    for (auto _ : state) {
        timing.appSeconds +=
            secondsOf([&] { benchmark::DoNotOptimize(NSKeyedUnarchiver::unarchiveObjectWithData(archive)->toJSON()); });
        timing.anchorSeconds += secondsOf([&] { benchmark::DoNotOptimize(JSON::from_msgpack(messagePack)); });
    }
    timing.report(state);
    state.counters["archive_bytes"] = static_cast<double>(archive.size());
}

void registerPerShape(const char* name, void (*run)(benchmark::State&)) {
    for (int shape = 0; shape < static_cast<int>(std::size(kShapes)); ++shape)
        benchmark::RegisterBenchmark((std::string(name) + "/" + kShapes[shape].name).c_str(), run)
            ->Arg(shape)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    registerPerShape("BM_DecodeAnswer", BM_DecodeAnswer);
    registerPerShape("BM_ArchiveFirstPage", BM_ArchiveFirstPage);
    registerPerShape("BM_ReadStoredFirstPage", BM_ReadStoredFirstPage);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
