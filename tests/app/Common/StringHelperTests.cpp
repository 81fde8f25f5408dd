/*
 * Checks the string helpers: text digests as lower-case hex, the phone-number and e-mail checks,
 * whole-string regex matching, path building, text measuring, storyboard lookup and the pad check.
 * The measuring tests put a fixed-metrics measurer into the shared TextMeasurer slot so sizes come
 * out as exact numbers. They put the previous measurer back afterwards. The device test resets the
 * shared UIDevice before and after, so no other test sees the pad idiom.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Common/AppStringHelpers.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UIViewController.h"

namespace {

using H = AppStringHelpers;

TEST(AppStringHelpers, DigestsAreLowerCaseHexOfTheUTF8Bytes) {
    struct Case {
        std::string text, md5, sha1;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
    };
    // Each text is checked against both algorithms, and the streamed text names the case that
    // failed.
    for (const auto& c : cases) {
        EXPECT_EQ(H::md5(c.text), c.md5) << c.text;
        EXPECT_EQ(H::sha1(c.text), c.sha1) << c.text;
    }
    // Two digits per byte, UTF-8 bytes of CJK text.
    EXPECT_EQ(H::md5("慈善")->size(), 32u);
    EXPECT_EQ(H::md5("慈善"), H::md5("\xE6\x85\x88\xE5\x96\x84"));
    // Some byte strings give std::nullopt instead of a digest, so callers must handle an empty
    // result.
    EXPECT_EQ(H::md5("a\xFF"), std::nullopt);
    EXPECT_EQ(H::sha1("\xC0\x80"), std::nullopt);
}

// Only the first character must be an ASCII 1. The other ten may be any decimal digits, full-width
// and Arabic-Indic ones included. Spaces, dashes, a country code and a trailing newline are all
// rejected.
TEST(AppStringHelpers, CellPhoneIsElevenDigitsStartingWithOne) {
    const std::pair<std::string, bool> cases[] = {
        {"13800138000", true},
        {"19999999999", true},
        {"1３８００１３８０００", true},  // full-width digits after the leading 1
        {"1\u0663\u0668\u0660\u0660\u0661\u0663\u0668\u0660\u0660\u0660", true},  // Arabic-Indic digits
        {"１３８００１３８０００", false},                                        // the leading 1 must be ASCII
        {"1380013800", false},                                                    // ten digits
        {"138001380001", false},                                                  // twelve
        {"23800138000", false},
        {"+8613800138000", false},
        {"013800138000", false},
        {"138 0013 8000", false},
        {"138-0013-8000", false},
        {" 13800138000", false},
        {"13800138000\n", false},
        {"1380013800a", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(H::isCellPhone(text), expected) << text;
}

// The local part accepts dots, plus, underscore, percent and hyphen. The domain needs at least one
// dot and a last part of two to four letters, so a one-letter, six-letter or digit-holding ending
// fails. Non-ASCII names and surrounding spaces fail too.
TEST(AppStringHelpers, EmailNeedsADotAndATopLevelPartOfTwoToFourLetters) {
    const std::pair<std::string, bool> cases[] = {
        {"donor@carivo.org", true}, {"First.Last+tag@Mail.Example.COM", true},
        {"a_b%c-d@x-y.cn", true},   {"user@host.info", true},
        {"user@host.c", false},     {"user@host.museum", false},
        {"user@hostcom", false},    {"user@host.c0m", false},
        {"@host.com", false},       {"user host@host.com", false},
        {"user@@host.com", false},  {"用户@host.com", false},
        {"user@host.com ", false},  {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(H::isEmail(text), expected) << text;
}

// The pattern must cover the whole string, not just a part of it. A pattern that does not compile
// gives false rather than an error.
TEST(AppStringHelpers, MatchRegexNeedsTheWholeStringAndIsCaseSensitive) {
    EXPECT_TRUE(H::matchRegex("abc123", "[a-z]+\\d+"));
    EXPECT_FALSE(H::matchRegex("xabc123", "abc\\d+"));
    EXPECT_FALSE(H::matchRegex("ABC", "abc"));
    EXPECT_FALSE(H::matchRegex("abc", "(unclosed"));
}

// A trailing slash is dropped before the extension is added. A path with no last component, or an
// extension that holds a slash, gives nullopt.
TEST(AppStringHelpers, PathExtensionNeedsALastComponent) {
    EXPECT_EQ(H::stringByAppendingPathExtension("/cache/ImageCache/abc", "gif"), "/cache/ImageCache/abc.gif");
    EXPECT_EQ(H::stringByAppendingPathExtension("dir/file/", "txt"), "dir/file.txt");
    EXPECT_EQ(H::stringByAppendingPathExtension("", "gif"), std::nullopt);
    EXPECT_EQ(H::stringByAppendingPathExtension("/", "gif"), std::nullopt);
    EXPECT_EQ(H::stringByAppendingPathExtension("file", "a/b"), std::nullopt);
    EXPECT_EQ(H::stringByAppendingPathComponent("/cache", "dataCache"), "/cache/dataCache");
}

// Swaps the process-wide measurer for the fixed one and restores the earlier one in TearDown, so
// other tests keep their own measurer.
class MeasuringTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = TextMeasurer::shared();
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    }
    void TearDown() override { TextMeasurer::setShared(previous); }
    std::shared_ptr<TextMeasurer> previous;
    std::shared_ptr<UIFont> font = UIFont::systemFontOfSize(10);
};

TEST_F(MeasuringTest, SingleAndMultiLineSizesUseOnlyTheFont) {
    // Fixed metrics: CJK 10 wide, ASCII 5 wide, lines 12 high.
    EXPECT_EQ(H::singleLineSizeWithFont("慈善ab", font), (CGSize{30, 12}));
    // Six CJK characters at 10 each in a 20-wide box wrap two per line, giving three 12-high
    // lines: 20 by 36. A fourth argument caps the height, so 36 becomes 24.
    EXPECT_EQ(H::multiLineSizeWithFont("慈善慈善慈善", font, 20), (CGSize{20, 36}));
    EXPECT_EQ(H::multiLineSizeWithFont("慈善慈善慈善", font, 20, 24).height, 24);
    // Text that fits within the width measures the same as a single line.
    EXPECT_EQ(H::multiLineSizeWithFont("慈善", font, 100), H::singleLineSizeWithFont("慈善", font));

    NSAttributedString attributed("慈善慈善", NSAttributes{font, nullptr, std::nullopt});
    EXPECT_EQ(H::singleLineSize(attributed), (CGSize{40, 12}));
    // Four characters at 10 each wrap into two lines at width 20, giving 20 by 24.
    EXPECT_EQ(H::multiLineSizeWithTextWidth(attributed, 20), (CGSize{20, 24}));
}

TEST(AppStringHelpers, StoryboardLookupDefaultsToMain) {
    auto made = std::make_shared<UIViewController>();
    // The factory returns the same controller every time, so the lookup result can be compared by
    // pointer.
    UIStoryboard::registerScene("Main", "StringHelperProbeScene", [made] { return made; });
    EXPECT_EQ(H::viewControllerWithStoryboardId("StringHelperProbeScene"), made);
    // Naming any other storyboard finds nothing, even for a registered scene id.
    EXPECT_FALSE(H::viewControllerWithStoryboardId("StringHelperProbeScene", "NoSuchBoard"));
    EXPECT_FALSE(H::viewControllerWithStoryboardId("NoSuchScene"));
}

TEST(AppStringHelpers, IpadFollowsTheInterfaceIdiom) {
    // The device is shared state, so it is reset first; after a reset the idiom is not pad.
    UIDevice::resetForTesting();
    EXPECT_FALSE(H::isIpad());
    UIDevice::currentDevice()->setUserInterfaceIdiom(UIUserInterfaceIdiom::Pad);
    EXPECT_TRUE(H::isIpad());
    UIDevice::resetForTesting();
}

}  // namespace
