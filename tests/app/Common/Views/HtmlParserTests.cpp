/*
 * Pins how SimpleHtmlParser::parse turns an HTML string into a flat list of text and image items,
 * and how the HtmlNode accessors it uses read libxml2 trees. Most cases are table-driven: each
 * Fixture pairs an input with the expected item descriptions, describe renders the actual items in
 * the same form, and one parameterised test compares the two lists. Separate tests cover large
 * input, deep nesting, random bytes, entity loading, concurrent parsing, debug timing output and
 * agreement of HtmlNode's escaping with libxml2's serializer. The HtmlParserNode fixture builds
 * its own document and frees it in TearDown, after each test body has run.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Common/Views/HtmlNode.h"
#include "Common/Views/SimpleHtmlParser.h"
#include "Foundation/StringHelpers.h"

namespace {

using Parser = SimpleHtmlParser;

// "text:<text>" or "img:<src> <width>x<height>", sizes in shortest exact form.
std::string describe(const std::shared_ptr<HtmlElement>& item) {
    // Text items hold their stored markup, so entities such as &amp; stay escaped in the
    // description.
    if (auto text = std::dynamic_pointer_cast<Parser::Text>(item)) return "text:" + text->text;
    if (auto image = std::dynamic_pointer_cast<Parser::Image>(item)) {
        // %g drops a zero fraction: 640.0f prints as 640 and 12.5f as 12.5, giving descriptions
        // such as img:x.jpg 640x480.
        return "img:" + image->src + " " + formatC("%g", image->width) + "x" + formatC("%g", image->height);
    }
    // Reached only for an item of neither kind, and that string then fails any fixture comparison.
    return "unknown item";
}

std::vector<std::string> describe(const Parser::Items& items) {
    std::vector<std::string> result;
    for (const auto& item : items) result.push_back(describe(item));
    return result;
}

// Parses and describes in one step, which is the form every fixture and most tests compare
// against.
std::vector<std::string> parsed(const std::string& html) { return describe(Parser::parse(html)); }

// What every item list must satisfy, whatever the input.
void expectWellFormedItems(const Parser::Items& items) {
    for (const auto& item : items) {
        // ASSERT leaves only this helper, not the calling test, so the caller goes on checking its
        // other inputs after a null item.
        ASSERT_NE(item, nullptr);
        if (auto text = std::dynamic_pointer_cast<Parser::Text>(item)) {
            EXPECT_FALSE(text->text.empty());
        } else if (auto image = std::dynamic_pointer_cast<Parser::Image>(item)) {
            EXPECT_FALSE(image->src.empty());
            // The size is streamed so that a failure shows the offending value, such as nan or 0.
            EXPECT_TRUE(std::isfinite(image->width) && image->width > 0) << image->width;
            EXPECT_TRUE(std::isfinite(image->height) && image->height > 0) << image->height;
        } else {
            ADD_FAILURE() << "item of another kind";
        }
    }
}

std::string repeated(const std::string& piece, size_t count) {
    std::string result;
    // Reserving first avoids repeated regrowth for the 100000-copy strings built below.
    result.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) result += piece;
    return result;
}

// One table row: a test name, an input and the exact item descriptions expected, in order.
struct Fixture {
    const char* name;
    std::string html;
    std::vector<std::string> items;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.name; }

class HtmlParserFixtures : public testing::TestWithParam<Fixture> {};

// Every instantiated table runs through this one comparison, and the input is streamed so that a
// failure also shows the HTML.
TEST_P(HtmlParserFixtures, GiveExactItems) {
    const Fixture& fixture = GetParam();
    EXPECT_EQ(parsed(fixture.html), fixture.items) << fixture.html;
}

// Within one paragraph, text and bold runs join into one item after each piece is trimmed, and an
// image ends the current item; for example "one <strong>two</strong> three" trims to one, two and
// three, which join with no spaces.
const Fixture kParagraphs[] = {
    {"BoldRunJoinsNeighbouringText", "<p>甲<strong>乙</strong>丙</p>", {"text:甲<strong>乙</strong>丙"}},
    {"PiecesAreTrimmedBeforeJoining", "<p>one <strong>two</strong> three</p>", {"text:one<strong>two</strong>three"}},
    {"BoldRunKeepsInnerSpacing", "<p><strong> two </strong></p>", {"text:<strong> two </strong>"}},
    {"PictureSplitsText",
     R"(<p>a<img src="x.jpg" width="640" height="480">b</p>)",
     {"text:a", "img:x.jpg 640x480", "text:b"}},
    {"PicturesWithoutTextAround",
     R"(<p><img src="1.png"><img src="2.png"></p>)",
     {"img:1.png 300x300", "img:2.png 300x300"}},
    {"ParagraphsAreNeverJoined", "<p>x</p><p>y</p>", {"text:x", "text:y"}},
    {"WhitespaceBetweenBlocksGivesNothing", "<p>x</p>\n \n<p>y</p>\n", {"text:x", "text:y"}},
    {"UpperCaseTagsAreLowered", "<P>a<STRONG>b</STRONG></P>", {"text:a<strong>b</strong>"}},
    {"FullDocument", "<html><head><title>t</title></head><body><p>x</p></body></html>", {"text:x"}},
    {"OnlyTheFirstBodyCounts", "<body><p>x</p></body><body><p>y</p></body>", {"text:x"}},
};
// The name lambda makes each fixture's name the test's name, so names must stay unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(HtmlParserParagraphs, HtmlParserFixtures, testing::ValuesIn(kParagraphs),
                         [](const auto& info) { return std::string(info.param.name); });

// Width and height are read independently. Only a plain positive finite number that fits a float
// is taken, so 1e39 overflows. Anything else falls back to 300 for that side alone, as in 640x300.
const Fixture kPictureSizes[] = {
    {"Missing", R"(<p><img src="a"></p>)", {"img:a 300x300"}},
    {"Fraction", R"(<p><img src="a" width="12.5" height="7.25"></p>)", {"img:a 12.5x7.25"}},
    {"WidthAndHeightAreNotSwapped", R"(<p><img src="a" width="640" height="abc"></p>)", {"img:a 640x300"}},
    {"Exponent", R"(<p><img src="a" width="1e2" height="+3"></p>)", {"img:a 100x3"}},
    {"Percentage", R"(<p><img src="a" width="50%" height="100%"></p>)", {"img:a 300x300"}},
    {"Unit", R"(<p><img src="a" width="640px" height="480pt"></p>)", {"img:a 300x300"}},
    {"SpaceBefore", R"(<p><img src="a" width=" 640" height="	480"></p>)", {"img:a 300x300"}},
    {"SpaceAfter", R"(<p><img src="a" width="640 " height="480&#10;"></p>)", {"img:a 300x300"}},
    {"Empty", R"(<p><img src="a" width="" height></p>)", {"img:a 300x300"}},
    {"Zero", R"(<p><img src="a" width="0" height="-0"></p>)", {"img:a 300x300"}},
    {"Negative", R"(<p><img src="a" width="-5" height="-0.5"></p>)", {"img:a 300x300"}},
    {"Word", R"(<p><img src="a" width="abc" height="auto"></p>)", {"img:a 300x300"}},
    {"NotANumber", R"(<p><img src="a" width="nan" height="NaN"></p>)", {"img:a 300x300"}},
    {"Infinite", R"(<p><img src="a" width="inf" height="-infinity"></p>)", {"img:a 300x300"}},
    {"OverflowsFloat", R"(<p><img src="a" width="1e39" height="1e400"></p>)", {"img:a 300x300"}},
    {"NonAsciiDigits", R"(<p><img src="a" width="６４０" height="480"></p>)", {"img:a 300x480"}},
    {"CommaDecimal", R"(<p><img src="a" width="12,5" height="1.5"></p>)", {"img:a 300x1.5"}},
};
INSTANTIATE_TEST_SUITE_P(HtmlParserPictureSizes, HtmlParserFixtures, testing::ValuesIn(kPictureSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// Parts that give no item: images without a usable source or outside a paragraph, paragraphs not
// directly in the body, inline elements other than text, bold runs and images, and bold runs that
// are empty, blank or start with an element. The text around a dropped part still joins.
const Fixture kDropped[] = {
    {"PictureWithoutSrc", R"(<p>a<img width="5">b</p>)", {"text:ab"}},
    {"PictureWithEmptySrc", R"(<p>a<img src="">b<img src>c</p>)", {"text:abc"}},
    {"SrcIsNotTrimmed", R"(<p><img src=" x.jpg "></p>)", {"img: x.jpg  300x300"}},
    {"PictureDirectlyInBody", R"(<p>t</p><img src="a.jpg">)", {"text:t"}},
    {"PictureFirstInBody", R"(<img src="a.jpg"><p>t</p>)", {"text:t"}},
    {"ParagraphInsideDivision", R"(<div><p>x<img src="a.jpg"></p></div>)", {}},
    {"OtherInlineElements", R"(<p><span>s</span><a href="u">l</a><br><em>e</em><b>b</b></p>)", {}},
    {"LineBreakBetweenTexts", "<p>a<br>b</p>", {"text:ab"}},
    {"EmptyBoldRun", "<p><strong></strong></p>", {}},
    {"BoldRunOfASpace", "<p>x<strong> </strong>y</p>", {"text:xy"}},
    {"BoldRunOfANoBreakSpace", "<p><strong>&nbsp;</strong></p>", {}},
    {"BoldRunStartingWithElement", "<p><strong><em>x</em>y</strong></p>", {}},
    {"BoldRunStartingWithText", "<p><strong>y<em>x</em></strong></p>", {"text:<strong>y<em>x</em></strong>"}},
    {"CommentsGiveNothing", "<!--c--><p>a<!-- note -->b</p><!-- end -->", {"text:ab"}},
    {"ScriptAndStyle", "<p>a<script>var x = 1 < 2;</script></p><style>p{}</style>", {"text:a"}},
    {"HeadOnly", "<html><head><title>t</title></head></html>", {}},
};
INSTANTIATE_TEST_SUITE_P(HtmlParserDropped, HtmlParserFixtures, testing::ValuesIn(kDropped),
                         [](const auto& info) { return std::string(info.param.name); });

// Trimming removes whitespace, no-break spaces and &#x3000; at the ends only. In text, &, < and >
// stay escaped, while quotes and numeric references are decoded.
const Fixture kTextAndEntities[] = {
    {"EmptyString", "", {}},
    {"WhitespaceOnly", " \n\t\r\n ", {}},
    {"NoBreakSpacesOnly", "<p>&nbsp; &nbsp;</p>", {}},
    {"BareTextAlone", "  hello  ", {"text:hello"}},
    {"BareTextAfterParagraph", "<p>x</p>  tail text \n", {"text:x", "text:tail text"}},
    {"NoBreakSpaceIsTrimmed", "<p>&nbsp;x&nbsp;y&#x3000;</p>", {"text:x\u00A0y"}},
    {"AmpersandStaysAnEntity", "<p>a &amp; b</p>", {"text:a &amp; b"}},
    {"BareAmpersandBecomesAnEntity", "<p>AT&T</p>", {"text:AT&amp;T"}},
    {"AngleBracketsStayEntities", "<p>1 &lt; 2 &gt; 0</p>", {"text:1 &lt; 2 &gt; 0"}},
    {"QuotesAreDecoded", "<p>say &quot;hi&quot; it&#39;s</p>", {"text:say \"hi\" it's"}},
    {"NumericEntities", "<p>&#20013;&#x6587;</p>", {"text:中文"}},
    {"EntityInBoldRun", "<p><strong>R&amp;D</strong></p>", {"text:<strong>R&amp;D</strong>"}},
};
INSTANTIATE_TEST_SUITE_P(HtmlParserTextAndEntities, HtmlParserFixtures, testing::ValuesIn(kTextAndEntities),
                         [](const auto& info) { return std::string(info.param.name); });

// Recovery is the library's; these pin the trees it makes of common slips.
const Fixture kMalformed[] = {
    {"UnclosedBoldRun", "<p>a<strong>b</p>c", {"text:a<strong>b</strong>", "text:c"}},
    {"UnclosedParagraphs", "<p>one<p>two", {"text:one", "text:two"}},
    {"BoldRunAcrossParagraphs", "<p><strong>one</p><p>two</strong></p>", {"text:<strong>one</strong>", "text:two"}},
    {"StrayEndTags", "</p></strong><p>x</div></p>", {"text:x"}},
    {"UnquotedAndUnclosedAttributes", "<p><img src=a.jpg width=10 height=20></p>", {"img:a.jpg 10x20"}},
    {"TruncatedTag", "<p>x<img src=\"a.jpg", {"text:x", "img:a.jpg 300x300"}},
};
INSTANTIATE_TEST_SUITE_P(HtmlParserMalformed, HtmlParserFixtures, testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlParser, LargeDocumentKeepsEveryItemInOrder) {
    std::string html;
    // Each of the 8000 paragraphs yields one text item and one image, so exactly 16000 items are
    // expected, and the input passes 1 MB as the assert below confirms.
    constexpr int kParagraphCount = 8000;
    for (int i = 0; i < kParagraphCount; ++i) {
        html += "<p>Paragraph " + std::to_string(i) + " of the project story, <strong>bold " + std::to_string(i) +
                "</strong> and more text.<img src=\"https://img.example/" + std::to_string(i) +
                ".jpg\" width=\"640\" height=\"480\"></p>\n";
    }
    ASSERT_GT(html.size(), 1000000u);

    const std::vector<std::string> items = parsed(html);

    ASSERT_EQ(items.size(), 2u * kParagraphCount);
    // "Paragraph 0 of the project story, " loses its trailing space and " and more text." its
    // leading one, so both pieces abut the bold run.
    EXPECT_EQ(items[0], "text:Paragraph 0 of the project story,<strong>bold 0</strong>and more text.");
    EXPECT_EQ(items[1], "img:https://img.example/0.jpg 640x480");
    // The last image shows that nothing was lost or reordered at the end.
    EXPECT_EQ(items.back(), "img:https://img.example/7999.jpg 640x480");
}

TEST(HtmlParser, DeepNestingNeitherCrashesNorRecursesWithoutBound) {
    // Each tag is opened 100000 times, once left unclosed and once fully closed. Only the item
    // invariants are checked, since how deep the tree gets is up to the library.
    constexpr size_t kDepth = 100000;
    for (const std::string tag : {"div", "b", "strong", "p", "span"}) {
        SCOPED_TRACE(tag);
        const std::string open = "<" + tag + ">";
        // In the unclosed form every element stays open until the end of input, so the library has
        // to close them all itself.
        const Parser::Items items = Parser::parse("<p>" + repeated(open, kDepth) + "x");
        expectWellFormedItems(items);
        const Parser::Items closed =
            Parser::parse("<p>" + repeated(open, kDepth) + "x" + repeated("</" + tag + ">", kDepth) + "</p>");
        expectWellFormedItems(closed);
    }
    // A deep chain of bold runs, each starting with text: one item holding the chain the library kept.
    const Parser::Items chain = Parser::parse("<p>" + repeated("<strong>x", kDepth) + "</p>");
    ASSERT_EQ(chain.size(), 1u);
    // rfind with position 0 is a prefix test: the single item must begin with two nested bold
    // runs.
    EXPECT_EQ(std::dynamic_pointer_cast<Parser::Text>(chain[0])->text.rfind("<strong>x<strong>x", 0), 0u);
}

TEST(HtmlParser, ArbitraryBytesNeverCrash) {
    // A fixed seed makes the 300 inputs identical on every run, so any crash can be reproduced.
    std::mt19937 random(20240601);
    // The tokens mix valid tags with fragments, a NUL byte, raw bytes, CDATA and comment openers,
    // a doctype naming an external DTD, and a processing instruction.
    const std::vector<std::string> tokens = {"<p>",
                                             "</p>",
                                             "<strong>",
                                             "</strong>",
                                             "<img src=\"a\" width=\"",
                                             "\">",
                                             "&amp;",
                                             "&",
                                             "<",
                                             ">",
                                             "<!--",
                                             "-->",
                                             "<body>",
                                             "<div>",
                                             "\xE4\xB8\xAD",
                                             "\xFF",
                                             std::string(1, '\0'),
                                             " ",
                                             "x",
                                             "<![CDATA[",
                                             "<!DOCTYPE html SYSTEM \"http://127.0.0.1/x.dtd\">",
                                             "<?xml?>"};
    for (int round = 0; round < 300; ++round) {
        std::string input;
        const size_t length = random() % 2048;
        // Even rounds are built from tokens and odd rounds from single random bytes. The target
        // length is under 2048, but the last token may overshoot it.
        const bool fromTokens = round % 2 == 0;
        while (input.size() < length) {
            if (fromTokens) {
                input += tokens[random() % tokens.size()];
            } else {
                input += static_cast<char>(random() & 0xFF);
            }
        }
        // Any output is accepted as long as the parse returns and every item keeps the invariants.
        expectWellFormedItems(Parser::parse(input));
    }
}

TEST(HtmlParser, ExternalEntitiesAndDocumentTypesAreNotLoaded) {
    const std::string html =
        "<!DOCTYPE html SYSTEM \"file:///etc/passwd\"><!ENTITY x SYSTEM \"file:///etc/passwd\">"
        "<p>a &x; b</p>";
    // Each item is searched for a marker that would only come from the referenced local file, so
    // the test fails if either the entity or the doctype were resolved.
    for (const std::string& item : parsed(html)) EXPECT_EQ(item.find("root:"), std::string::npos) << item;
}

TEST(HtmlParser, ParsesConcurrentlyOnManyThreads) {
    const std::string html = R"(<p>a<strong>b</strong><img src="x" width="2" height="3">c</p>tail)";
    // "tail" is bare body text after the paragraph, so it becomes an item of its own.
    const std::vector<std::string> expected = {"text:a<strong>b</strong>", "img:x 2x3", "text:c", "text:tail"};
    // results is sized before any thread starts and each thread writes only its own slot, so no
    // slot moves or is shared; the join comes before any read.
    std::vector<std::vector<std::string>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&result, &html] {
            // Fifty repeats per thread give shared state between parses more chances to show up as
            // a wrong result.
            for (int i = 0; i < 50; ++i) result = parsed(html);
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST(HtmlParser, PrintsTheTimeBeforeAndAfterOnly) {
    // The times are debug lines: on the console only when asked for.
    setenv("CARIVO_DEBUG", "1", 1);
    // The variable is set before capture and unset after it, so only this parse prints debug lines
    // and later tests stay quiet.
    testing::internal::CaptureStderr();
    Parser::parse("<p>secret-free content</p>");
    const std::string output = testing::internal::GetCapturedStderr();
    unsetenv("CARIVO_DEBUG");
    std::istringstream lines(output);
    std::vector<double> times;
    for (std::string line; std::getline(lines, line);) {
        size_t used = 0;
        // stod must consume the whole line, so each line is a bare number, and the '.' check
        // requires a fractional part.
        times.push_back(std::stod(line, &used));
        EXPECT_EQ(used, line.size()) << line;
        EXPECT_NE(line.find('.'), std::string::npos) << line;
    }
    ASSERT_EQ(times.size(), 2u) << output;
    // A value above 1.4e9 can only be a wall-clock time in seconds since the Unix epoch, not a
    // duration; the second time must not precede the first.
    EXPECT_GT(times[0], 1.4e9);
    EXPECT_LE(times[0], times[1]);
}

TEST(HtmlParser, ItemsAreNSObjectsOfTheirKind) {
    const Parser::Items items = Parser::parse(R"(<p>t<img src="i"></p>)");
    ASSERT_EQ(items.size(), 2u);
    // Both kinds derive from NSObject, and each item casts only to its own kind.
    EXPECT_NE(std::dynamic_pointer_cast<NSObject>(items[0]), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Parser::Image>(items[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<NSObject>(items[1]), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Parser::Text>(items[1]), nullptr);
}

// The node accessors, on a document read the way the parser reads it.
class HtmlParserNode : public testing::Test {
protected:
    void SetUp() override {
        // The first paragraph holds text with an entity, a comment and an image whose src appears
        // twice in different cases; the other two paragraphs start with a comment and with an
        // element.
        const std::string html =
            R"(<p id="one" lang>a &amp; b<!--note--><img src="x.png" SRC="y.png"></p><p><!--c-->t</p><p><em>e</em></p>)";
        // NONET keeps libxml2 off the network, and RECOVER with NOERROR and NOWARNING builds a
        // tree from bad markup without printing anything.
        document = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                  HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        ASSERT_NE(document, nullptr);
        // An xmlDoc begins with the same leading fields as an xmlNode, which lets the document be
        // searched as a node for its body.
        auto body = HtmlNode(reinterpret_cast<xmlNode*>(document)).firstDescendantNamed("body");
        ASSERT_TRUE(body.has_value());
        paragraphs = body->children();
        ASSERT_EQ(paragraphs.size(), 3u);
    }
    // The tree is freed only after the test body, so the HtmlNode views in paragraphs stay usable
    // throughout each test.
    void TearDown() override { xmlFreeDoc(document); }

    xmlDoc* document = nullptr;
    std::vector<HtmlNode> paragraphs;
};

TEST_F(HtmlParserNode, NamesChildrenAndText) {
    const std::vector<HtmlNode> children = paragraphs[0].children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].name(), "text");
    EXPECT_EQ(children[1].name(), "comment");
    EXPECT_EQ(children[2].name(), "img");
    // htmlText serializes the node, so the entity stays escaped, while firstChildText below
    // returns the decoded content.
    EXPECT_EQ(children[0].htmlText(), "a &amp; b");
    EXPECT_EQ(children[1].htmlText(), "<!--note-->");
    EXPECT_EQ(paragraphs[0].firstChildText(), "a & b");
    // The second paragraph's first child is a comment, and its content c is still returned.
    EXPECT_EQ(paragraphs[1].firstChildText(), "c");
    // An element as first child gives nullopt, as does a node with no children at all.
    EXPECT_EQ(paragraphs[2].firstChildText(), std::nullopt);
    EXPECT_EQ(children[2].firstChildText(), std::nullopt);
    EXPECT_FALSE(children[2].hasChildren());
    // Only the first src survives parsing, so the duplicate never reaches the serialized image.
    EXPECT_EQ(children[2].htmlText(), R"(<img src="x.png">)");
}

TEST_F(HtmlParserNode, AttributeValues) {
    EXPECT_EQ(paragraphs[0].attributeValue("id"), "one");
    // Attribute names are lowered during parsing, so a lookup only matches the lower-case name.
    EXPECT_EQ(paragraphs[0].attributeValue("ID"), std::nullopt);
    // An attribute present without a value reads as nullopt, the same as a missing one.
    EXPECT_EQ(paragraphs[0].attributeValue("lang"), std::nullopt);
    EXPECT_EQ(paragraphs[0].attributeValue("missing"), std::nullopt);
    EXPECT_EQ(paragraphs[0].children()[2].attributeValue("src"), "x.png");
    EXPECT_EQ(paragraphs[0].children()[0].attributeValue("src"), std::nullopt);
}

// The parser writes text and bold runs itself; it must write them exactly as libxml2's serializer does.
TEST(HtmlParser, EscapedTextMatchesTheSerializer) {
    // The documents cover escapable characters, control bytes, numeric references, raw byte
    // sequences, elements with special serialization and bold runs of every shape.
    const char* const documents[] = {
        "<p>a &amp; b &lt;c&gt; &quot;d&quot; 'e'</p>",
        "<p>\x01a\x0b\x0c b\x1f\r\n\t</p>",
        "<p>&#1;&#x85;&#xA0;&#x3000;\xE4\xB8\xAD\xC2\xA0</p>",
        "<p>\xFF\xFE broken \xC3</p>",
        "<title>&amp;</title><textarea>&lt;x&gt;</textarea><p><text>&amp;</text></p>",
        "<p><strong>R&amp;D</strong><b> x </b><strong class=\"k\">y</strong><strong>a<em>b</em></strong></p>",
        "<p><strong></strong><span>s&lt;</span><a href=\"h\">l</a><br><img src=\"i\"><strong>\x01\n</strong></p>",
    };
    for (const char* html : documents) {
        xmlDoc* document =
            htmlReadMemory(html, static_cast<int>(std::strlen(html)), nullptr, "UTF-8",
                           HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        ASSERT_NE(document, nullptr) << html;
        int textNodes = 0;
        // An explicit stack visits every node without recursion; visiting order does not matter
        // because each node is checked on its own.
        std::vector<xmlNode*> pending{xmlDocGetRootElement(document)};
        while (!pending.empty()) {
            xmlNode* node = pending.back();
            pending.pop_back();
            for (xmlNode* child = node->children; child != nullptr; child = child->next) pending.push_back(child);
            const HtmlNode view(node);
            // The string is prefilled so that the append must add to it rather than replace it.
            std::string html = "kept:";
            view.appendHtmlText(html);
            // Appending must produce exactly htmlText, so both ways of writing a node agree.
            EXPECT_EQ(html, "kept:" + view.htmlText()) << html;
            // Only text nodes have an escaped form to compare; elements and comments stop after
            // the htmlText check.
            if (!view.isTextNode()) continue;
            ++textNodes;
            std::string escaped = "kept:";
            view.appendEscapedText(escaped);
            EXPECT_EQ(escaped, "kept:" + view.htmlText()) << html;
        }
        // Each document must contain a text node, or the escaping check would pass without
        // running.
        EXPECT_GT(textNodes, 0) << html;
        xmlFreeDoc(document);
    }
}

TEST(HtmlParser, PictureSizeOfAbsentAttributeIsTheDefault) {
    // An absent attribute gives the default of 300.
    EXPECT_EQ(Parser::pictureSize(std::nullopt), 300.0f);
    EXPECT_EQ(Parser::pictureSize("2.5"), 2.5f);
    // The hex form is accepted, so "0x10" reads as 16.
    EXPECT_EQ(Parser::pictureSize("0x10"), 16.0f);
}

}  // namespace
