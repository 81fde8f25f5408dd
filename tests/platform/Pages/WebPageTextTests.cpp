/*
 * Builds an HTML page around a title and checks that WebPageText::of gives it back with white
 * space collapsed and cut to 1,024 code points. The cut never splits a cluster of a base character
 * and its combining marks, unless that one cluster is longer than the whole limit. The result must
 * always be valid UTF-8.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Foundation/PercentEncoding.h"
#include "Pages/WebPageText.h"
#include "UIKit/WebPageView.h"

namespace {

std::string titleRepeating(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// A page's title reaches the app cut to 1,024 characters, at a character boundary.
TEST(WebPageText, AHugeTitleIsCutAtACharacterBoundary) {
    // Ties the expected counts below to the limit the view uses.
    static_assert(WebPageView::kMaximumTitleCharacters == 1024);
    const std::string accented = "e\u0301";  // one character of two code points
    struct Case {
        std::string name;
        std::string title;
        std::string expected;
    };
    // The counts are in code points. The mixed piece is 10 code points, so 102 pieces are 1,020
    // plus the next 4 make 1,024. 512 accented clusters are exactly 1,024. With "x" in front, 511
    // clusters reach 1,023, and a 512th would end at 1,025. The lone long cluster is cut at 1 +
    // 1,023.
    const std::vector<Case> cases = {
        {"300,000 × 长", titleRepeating("\u957f", 300'000), titleRepeating("\u957f", 1024)},
        {"mixed directions", titleRepeating("\u202e\u05e9\u05dc\u202d ab \u0645\u0631", 100'000),
         titleRepeating("\u202e\u05e9\u05dc\u202d ab \u0645\u0631", 102) + "\u202e\u05e9\u05dc\u202d"},
        {"clusters of two code points, cut between them", titleRepeating(accented, 600), titleRepeating(accented, 512)},
        {"a cut inside a cluster goes back before it", "x" + titleRepeating(accented, 600),
         "x" + titleRepeating(accented, 511)},
        {"one cluster longer than the limit is cut between code points", "e" + titleRepeating("\u0301", 2000),
         "e" + titleRepeating("\u0301", 1023)},
        {"white space collapsed first", "  a \n\t b  ", "a b"},
        {"a short title", "帮助中心", "帮助中心"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = "<html><head><title>" + c.title + "</title></head><body>text</body></html>";
        const std::string title = WebPageText::of(html, "text/html").title;
        EXPECT_EQ(title, c.expected);
        // A cut through a multi-byte sequence would fail here even if the count were right.
        EXPECT_TRUE(isValidUTF8(title));
    }
}

}  // namespace
