#include <gtest/gtest.h>
#include <string>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/TextDecoding.h"
#include "support/TestHome.h"
#include "support/TextBytes.h"

namespace {

const std::string kGBKText = "\xC9\xC6\xBF\xEE\xC8\xA5\xCF\xF2\xA3\xBA\xCD\xF5\x86\xB4";  // 善款去向：王喆

TEST(TextDecodingTest, ATextIsReadByItsMarkElseAsUTF8WhenValidElseAsGB18030) {
    struct Case {
        const char* label;
        std::string bytes;
        std::string set;
        std::string text;
    };
    const Case cases[] = {
        {"UTF-8", "善款去向 😀", "UTF-8", "善款去向 😀"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF善款", "UTF-8", "善款"},
        {"UTF-16LE with its mark", "\xFF\xFE" + utf16Bytes(u"爱心 😀\n", true), "UTF-16LE", "爱心 😀\n"},
        {"UTF-16BE with its mark", "\xFE\xFF" + utf16Bytes(u"爱心 😀\n", false), "UTF-16BE", "爱心 😀\n"},
        {"GBK", kGBKText, "GB18030", "善款去向：王喆"},
        {"GB18030's four-byte forms", "\xA2\xE3 \x94\x39\xFC\x36", "GB18030", "€ 😀"},
        {"GBK with a byte no set has", "\xC9\xC6\xFF\xBF\xEE", "GB18030", "善\uFFFD款"},
        {"UTF-16 with a lone surrogate", "\xFF\xFE" + utf16Bytes(u"爱", true) + "\x3D\xD8" + utf16Bytes(u"心", true),
         "UTF-16LE", "爱\uFFFD心"},
        {"UTF-8 mark then bytes not valid in UTF-8", "\xEF\xBB\xBF善\xFF款", "UTF-8", "善\uFFFD款"},
        {"nothing", "", "UTF-8", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TextDecoding::textSet(c.bytes), c.set);
        EXPECT_EQ(TextDecoding::toUTF8(c.bytes, TextDecoding::textSet(c.bytes)), c.text);
    }
    EXPECT_EQ(TextDecoding::toUTF8("abc", "no-such-set"), "abc") << "read as UTF-8";
}

// The beginning of a longer text ends on a whole character: the unfinished last one is left out, not
// replaced, and does not make UTF-8 look invalid.
TEST(TextDecodingTest, TheBeginningOfALongerTextEndsOnAWholeCharacter) {
    struct Case {
        const char* label;
        std::string bytes;
        std::string set;
        std::string text;
    };
    const std::string utf8 = "善款";
    const std::string utf16Text = "\xFF\xFE" + utf16Bytes(u"爱😀", true);
    const Case cases[] = {
        {"UTF-8 cut inside its last character", utf8.substr(0, 5), "UTF-8", "善"},
        {"UTF-8 cut after one byte of it", utf8.substr(0, 3) + "\xE6", "UTF-8", "善"},
        {"UTF-16 cut inside a unit", utf16Text.substr(0, 5), "UTF-16LE", "爱"},
        {"UTF-16 cut between a surrogate pair", utf16Text.substr(0, 6), "UTF-16LE", "爱"},
        {"GBK cut inside its last character", kGBKText.substr(0, 3), "GB18030", "善"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TextDecoding::textSet(c.bytes, true), c.set);
        EXPECT_EQ(TextDecoding::toUTF8(c.bytes, c.set, true), c.text);
        EXPECT_NE(TextDecoding::toUTF8(c.bytes, c.set, false), c.text) << "a whole text ends in U+FFFD";
    }
}

class TextFileTest : public CarivoTestCase {};

TEST_F(TextFileTest, ALargeFileIsReadUpToTheLimitAndSaysItGoesOn) {
    const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), "清单.txt");
    std::string gbk;
    while (gbk.size() < 3000) gbk += kGBKText;
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, gbk));

    auto whole = TextDecoding::readBeginningOfFile(path, gbk.size());
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->cut);
    EXPECT_EQ(whole->text, TextDecoding::toUTF8(gbk, "GB18030"));

    auto beginning = TextDecoding::readBeginningOfFile(path, 1001);  // inside a character
    ASSERT_TRUE(beginning);
    EXPECT_TRUE(beginning->cut);
    EXPECT_EQ(beginning->text, TextDecoding::toUTF8(gbk.substr(0, 1000), "GB18030"));

    EXPECT_FALSE(TextDecoding::readBeginningOfFile(path + ".missing", 100));
    EXPECT_FALSE(TextDecoding::readBeginningOfFile(NSDocumentDirectory(), 100)) << "a folder";
}

}  // namespace
