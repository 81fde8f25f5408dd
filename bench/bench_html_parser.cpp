// The cost of turning a project description into rows, against libxml2's parse alone: the difference is the
// parser's own walk, serialization and item building.
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <random>
#include <string>
#include <unistd.h>

#include "Common/Views/SimpleHtmlParser.h"
#include "support/BenchSupport.h"

namespace {

using bench::SilencedStderr;

// Recover from broken markup, print no errors or warnings and fetch nothing from the network; both
// libxml2 benchmarks parse with exactly these options, so their times compare.
constexpr int kReadOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;

// Chinese and English sentences, some carrying entities (&amp;, &lt;, &gt;), so the parsers meet
// both multi-byte text and entity decoding.
const char* const kSentences[] = {
    "山区的孩子们每天要走两个小时的山路去上学，",
    "我们希望为他们修建一所新的寄宿制学校。",
    "The fund covers textbooks, winter clothes and a warm lunch for every pupil. ",
    "每一份捐赠都会在项目进展中公开，善款使用明细将定期公示 &amp; 接受监督。",
    "Volunteers visit the village every month to check progress &lt;and report back&gt;. ",
};

// A long description as the platform sends it: paragraphs of text with bold runs and pictures between them.
std::string projectDescription(size_t targetBytes) {
    // A fixed seed builds the same document on every run, so timings from separate runs can be
    // compared.
    std::mt19937 random(7);
    std::string html;
    int picture = 0;
    // The size is checked only between paragraphs, so the result overshoots targetBytes by up to
    // one paragraph.
    while (html.size() < targetBytes) {
        html += "<p>";
        // Three to eight sentences per paragraph.
        const int pieces = 3 + static_cast<int>(random() % 6);
        for (int i = 0; i < pieces; ++i) {
            const char* sentence = kSentences[random() % std::size(kSentences)];
            // Values 0 and 1 wrap the sentence in strong or b and values 2 to 4 leave it plain, so
            // about two in five sentences are bold.
            switch (random() % 5) {
                case 0: html += std::string("<strong>") + sentence + "</strong>"; break;
                case 1: html += std::string("<b>") + sentence + "</b>"; break;
                default: html += sentence; break;
            }
        }
        // About one paragraph in three ends with a picture, numbered from 1, with a width of 320
        // to 719 and a height of 200 to 499.
        if (random() % 3 == 0) {
            html += "<img src=\"https://static.example.org/projects/2016/" + std::to_string(++picture) +
                    ".jpg\" width=\"" + std::to_string(320 + random() % 400) + "\" height=\"" +
                    std::to_string(200 + random() % 300) + "\">";
        }
        html += "</p>\n";
    }
    return html;
}

const std::string& description() {
    // Built once on first use, about 200 KB, so its generation never falls inside a timed loop.
    static const std::string html = projectDescription(200 * 1024);
    return html;
}

void BM_LibxmlReadOnly(benchmark::State& state) {
    xmlInitParser();
    const std::string& html = description();
    for (auto _ : state) {
        xmlDoc* document = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", kReadOptions);
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_LibxmlReadOnly)->Unit(benchmark::kMillisecond);

void BM_SimpleHtmlParserParse(benchmark::State& state) {
    const std::string& html = description();
    size_t itemCount = 0;
    {
        SilencedStderr silenced;
        for (auto _ : state) {
            SimpleHtmlParser::Items items = SimpleHtmlParser::parse(html);
            // Each iteration overwrites the count, so the counter reports the last parse.
            itemCount = items.size();
            benchmark::DoNotOptimize(items);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
    state.counters["items"] = static_cast<double>(itemCount);
    state.counters["KB"] = static_cast<double>(html.size()) / 1024.0;
}
BENCHMARK(BM_SimpleHtmlParserParse)->Unit(benchmark::kMillisecond);

// Both in turn in each iteration, so a busy machine slows them alike: "ratio" is the parser's time over
// libxml2's parse of the same document.
void BM_ParserOverLibxmlRatio(benchmark::State& state) {
    xmlInitParser();
    const std::string& html = description();
    double libxmlSeconds = 0;
    double parserSeconds = 0;
    SilencedStderr silenced;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        xmlDoc* document = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", kReadOptions);
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
        libxmlSeconds += bench::secondsSince(start);

        start = std::chrono::steady_clock::now();
        SimpleHtmlParser::Items items = SimpleHtmlParser::parse(html);
        benchmark::DoNotOptimize(items);
        // Clearing the items inside the timed span counts their freeing on the parser's side, as
        // xmlFreeDoc counts on libxml2's.
        items.clear();
        parserSeconds += bench::secondsSince(start);
    }
    // Over the iterations' summed times: for example 30 ms of parser time against 10 ms of libxml2
    // gives 3; it is 0 when no libxml2 time was recorded.
    state.counters["ratio"] = libxmlSeconds > 0 ? parserSeconds / libxmlSeconds : 0;
}
BENCHMARK(BM_ParserOverLibxmlRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
