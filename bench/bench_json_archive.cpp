// Reading API answers and storing them: JSON decoding, the archive written for a first page, and reading
// it back, for answers of about a megabyte in the shapes that used to cost time growing with the square of
// an object's key count. Each should take time linear in the answer's size.
#include <benchmark/benchmark.h>

#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Foundation/NSKeyedArchiver.h"

namespace {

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
        text += R"({"id":)" + std::to_string(i) +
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

std::string answerOfShape(int shape) {
    switch (shape) {
        case 0: return wideObject(kAnswerBytes);
        case 1: return projectList(kAnswerBytes);
        default: return objectOfObjects(kAnswerBytes);
    }
}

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
    const std::string archive = *NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::fromJSON(answer));
    for (auto _ : state) benchmark::DoNotOptimize(NSKeyedUnarchiver::unarchiveObjectWithData(archive)->toJSON());
    state.counters["archive_bytes"] = static_cast<double>(archive.size());
}

// Wide object (0), project list (1), objects of objects (2).
BENCHMARK(BM_DecodeAnswer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveFirstPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStoredFirstPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
