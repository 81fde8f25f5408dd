/*
 * Tests TextDecoding. textSet names a character set for raw bytes, toUTF8 converts bytes in a
 * named set to UTF-8, and readBeginningOfFile reads a file up to a byte limit and decodes it. The
 * tables expect a byte-order mark to decide first, then valid UTF-8, then a guess among legacy
 * sets, and bytes the set cannot map come out as U+FFFD. A true flag marks bytes as only the
 * beginning of a longer text, so an unfinished last character is dropped instead of replaced.
 * Inputs are made by converting UTF-8 samples with ICU, so each expected text is the sample
 * itself.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <unicode/ucnv.h>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/TextDecoding.h"
#include "support/TestHome.h"
#include "support/TextBytes.h"

namespace {

// Fourteen bytes of two-byte characters, so any odd-length prefix ends inside a character.
const std::string kGBKText = "\xC9\xC6\xBF\xEE\xC8\xA5\xCF\xF2\xA3\xBA\xCD\xF5\x86\xB4";  // 善款去向：王喆

TEST(TextDecodingTest, ATextIsReadByItsMarkElseAsUTF8WhenValidElseAsGB18030) {
    struct Case {
        const char* label;
        std::string bytes;
        std::string set;
        std::string text;
    };
    // Each row gives the bytes, the set textSet must name, and the UTF-8 toUTF8 must produce in
    // that set. A mark decides the set but is not copied into the text.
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
    // An unknown set name falls back to reading the bytes as UTF-8.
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
    // 善款 is 6 bytes in UTF-8, 3 per character. A 5-byte prefix ends inside 款, and 3 bytes plus one
    // lone lead byte end just after the start of a character.
    const std::string utf8 = "善款";
    // The mark takes 2 bytes, 爱 takes 2 and 😀 takes 4 as a surrogate pair, 8 in all. Prefixes of 5
    // and 6 bytes end inside the high surrogate and right after it.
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

// A few paragraphs of real text in each script the sets below are made for.
const std::string kSimplified =
    "善款的每一笔去向都会在项目页面公开。我们与当地学校合作，为山区的孩子们购买课本、文具和冬衣，并且定期回访，"
    "确保每一份爱心都能送到需要的人手中。\n"
    "今年春天，志愿者们走访了十二个村庄，记录下孩子们的学习和生活情况。许多家庭距离最近的学校有十几公里，"
    "孩子们每天天不亮就要出发。\n"
    "感谢每一位捐赠者的支持。如果您对项目有任何疑问，欢迎通过客服电话或者电子邮件与我们联系，我们会在三个工作日内答复。"
    "\n";
const std::string kTraditional =
    "善款的每一筆去向都會在項目頁面公開。我們與當地學校合作，為山區的孩子們購買課本、文具和冬衣，並且定期回訪，"
    "確保每一份愛心都能送到需要的人手中。\n"
    "今年春天，志願者們走訪了十二個村莊，記錄下孩子們的學習和生活情況。許多家庭距離最近的學校有十幾公里，"
    "孩子們每天天不亮就要出發。\n"
    "感謝每一位捐贈者的支持。如果您對項目有任何疑問，歡迎通過客服電話或者電子郵件與我們聯繫，我們會在三個工作日內答覆。"
    "\n";
const std::string kJapanese =
    "寄付金の使い道は、すべてプロジェクトのページで公開されます。私たちは地元の学校と協力し、"
    "山間部の子どもたちのために教科書や文房具、冬服を購入しています。\n"
    "今年の春、ボランティアの皆さんが十二の村を訪れ、子どもたちの学習と生活の様子を記録しました。\n"
    "ご支援いただいたすべての方に感謝申し上げます。ご質問がございましたら、お電話またはメールでお問い合わせください。"
    "\n";
const std::string kKorean =
    "기부금의 사용 내역은 모두 프로젝트 페이지에 공개됩니다. 저희는 지역 학교와 협력하여 산간 지역 아이들을 위해 "
    "교과서와 학용품, 겨울옷을 구입하고 있습니다.\n"
    "올해 봄, 자원봉사자들이 열두 개 마을을 방문하여 아이들의 학습과 생활 모습을 기록했습니다.\n"
    "후원해 주신 모든 분께 감사드립니다. 궁금한 점이 있으시면 전화나 이메일로 언제든지 문의해 주십시오.\n";

const std::string kGerman =
    "Die Spenden werden vollständig an die Schule im Dorf weitergegeben. Wir danken allen Helferinnen und Helfern für "
    "ihre großartige Unterstützung.\n"
    "Im Frühjahr haben die Freiwilligen zwölf Dörfer besucht. Viele Familien wohnen weit von der nächsten Schule "
    "entfernt; der Fluss ist mächtiger geworden, und die Brücke über ihn muss bald erneuert werden.\n";
const std::string kRussian =
    "Все пожертвования полностью передаются школе в деревне. Мы благодарим всех волонтёров за их большую помощь.\n"
    "Весной добровольцы посетили двенадцать деревень и записали, как живут и учатся дети. Многие семьи живут далеко "
    "от ближайшей школы, и детям приходится выходить из дома ещё затемно.\n"
    "Спасибо каждому, кто нас поддерживает. Если у вас есть вопросы, напишите нам или позвоните по телефону.\n";
const std::string kCzech =
    "Všechny dary jsou v plné výši předány škole ve vesnici. Děkujeme všem dobrovolníkům za jejich obětavou pomoc.\n"
    "Na jaře dobrovolníci navštívili dvanáct vesnic a zaznamenali, jak děti žijí a učí se. Mnoho rodin bydlí daleko "
    "od nejbližší školy, a děti proto musí vycházet z domu ještě za tmy.\n";

// The UTF-8 text in the set, as ICU writes it.
std::string inSet(const std::string& text, const char* set) {
    // ucnv_convert takes the target set first and the UTF-8 source second, and returns the output
    // length.
    UErrorCode status = U_ZERO_ERROR;
    // Sized at four bytes per UTF-8 input byte plus four; if that fell short, the status check
    // below would fail.
    std::string bytes(text.size() * 4 + 4, '\0');
    const int32_t length = ucnv_convert(set, "UTF-8", bytes.data(), static_cast<int32_t>(bytes.size()), text.data(),
                                        static_cast<int32_t>(text.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << set;
    // max keeps a negative returned length from reaching resize.
    bytes.resize(static_cast<size_t>(std::max(length, 0)));
    return bytes;
}

struct Encoded {
    const char* label;
    // Held by reference, so each row reuses a sample string instead of copying it.
    const std::string& text;
    const char* set;  // written in, and read back in
};

// Each sample is written in the legacy sets of its script and in UTF-16 without a mark, which must
// be recognised from the bytes alone.
const Encoded kEncoded[] = {
    {"Simplified Chinese in GBK", kSimplified, "GB18030"},
    {"Traditional Chinese in GBK", kTraditional, "GB18030"},
    {"Traditional Chinese in Big5", kTraditional, "Big5"},
    {"Simplified Chinese in UTF-16LE", kSimplified, "UTF-16LE"},
    {"Simplified Chinese in UTF-16BE", kSimplified, "UTF-16BE"},
    {"Traditional Chinese in UTF-16LE", kTraditional, "UTF-16LE"},
    {"Japanese in Shift_JIS", kJapanese, "Shift_JIS"},
    {"Japanese in UTF-16BE", kJapanese, "UTF-16BE"},
    {"Korean in EUC-KR", kKorean, "EUC-KR"},
    {"Korean in UTF-16LE", kKorean, "UTF-16LE"},
    {"Japanese in EUC-JP", kJapanese, "EUC-JP"},
    {"Japanese in ISO-2022-JP", kJapanese, "ISO-2022-JP"},
    {"Korean in ISO-2022-KR", kKorean, "ISO-2022-KR"},
    {"German in Latin-1", kGerman, "ISO-8859-1"},
    {"Czech in Latin-2", kCzech, "ISO-8859-2"},
    {"Russian in KOI8-R", kRussian, "KOI8-R"},
    {"Russian in windows-1251", kRussian, "windows-1251"},
    {"Russian in IBM866", kRussian, "IBM866"},
    {"Russian in ISO-8859-5", kRussian, "ISO-8859-5"},
};

// Without a mark, a text that is not UTF-8 is read in the set it was written in, as a phone guesses it.
TEST(TextDecodingTest, AnUnmarkedTextIsReadInTheSetItWasWrittenIn) {
    for (const auto& c : kEncoded) {
        SCOPED_TRACE(c.label);
        const std::string bytes = inSet(c.text, c.set);
        EXPECT_EQ(TextDecoding::textSet(bytes), c.set);
        EXPECT_EQ(TextDecoding::toUTF8(bytes, TextDecoding::textSet(bytes)), c.text);
    }
}

// A short text gives the detector little to go on: GBK stays GB18030 unless the bytes show another set.
TEST(TextDecodingTest, AShortTextIsReadInItsSetOnlyWhenThatIsPlain) {
    struct Case {
        const char* label;
        std::string text;
        const char* writtenIn;
        const char* readIn;
    };
    // readIn equals writtenIn in every row. The last row holds ESC bytes, which also begin
    // ISO-2022 escape sequences, and must still read as UTF-8.
    const Case cases[] = {
        {"a GBK name", "王喆", "GB18030", "GB18030"},
        {"a GBK sentence", "感谢每一位捐赠者的支持。", "GB18030", "GB18030"},
        {"a GBK line of a receipt",
         "Donation receipt for Mr. Wang (王先生). Amount: 500 yuan. Thank you for your support.\n", "GB18030",
         "GB18030"},
        {"GBK names in a table", "id,name,amount\n1,张三,100\n2,李四,50\n3,王五,200\n", "GB18030", "GB18030"},
        {"a Big5 sentence", "感謝每一位捐贈者的支持。如果您對項目有任何疑問，歡迎與我們聯繫。", "Big5", "Big5"},
        {"a Shift_JIS sentence", "ご支援いただいたすべての方に感謝申し上げます。", "Shift_JIS", "Shift_JIS"},
        {"an EUC-KR sentence", "후원해 주신 모든 분께 감사드립니다.", "EUC-KR", "EUC-KR"},
        {"a UTF-16LE line", "爱心\n", "UTF-16LE", "UTF-16LE"},
        {"a UTF-16BE line", "Thank you 谢谢\n", "UTF-16BE", "UTF-16BE"},
        {"French in Latin-1",
         "Les dons sont versés à l'école du village. Nous remercions très chaleureusement tous les bénévoles.\n",
         "ISO-8859-1", "ISO-8859-1"},
        {"a German sentence in Latin-1", "Der Fluss ist mächtiger geworden.\n", "ISO-8859-1", "ISO-8859-1"},
        {"a Czech sentence in Latin-2", "Děkujeme všem dobrovolníkům za pomoc.\n", "ISO-8859-2", "ISO-8859-2"},
        {"a Russian line in KOI8-R", "Привет, мир! Как дела?\n", "KOI8-R", "KOI8-R"},
        {"a Russian line in windows-1251", "Привет, мир! Как дела?\n", "windows-1251", "windows-1251"},
        {"a Russian line in IBM866", "Привет, мир! Как дела?\n", "IBM866", "IBM866"},
        {"a Japanese line in ISO-2022-JP", "ご支援ありがとうございます。\n", "ISO-2022-JP", "ISO-2022-JP"},
        {"a log line with colour escapes", "\x1B[1mDone\x1B[0m: 3 files, \x1B[31m1 failed\x1B[0m\n", "UTF-8", "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string bytes = inSet(c.text, c.writtenIn);
        EXPECT_EQ(TextDecoding::textSet(bytes), c.readIn);
        EXPECT_EQ(TextDecoding::toUTF8(bytes, TextDecoding::textSet(bytes)), c.text);
    }
}

// Fixture for the tests that create files.
class TextFileTest : public CarivoTestCase {};

// The preview reads the first 64 KB of a longer file: in every set it ends on a whole character of the text.
TEST_F(TextFileTest, TheBeginningOfAFileInAnySetEndsOnAWholeCharacter) {
    // 65536 bytes. The loop below repeats the sample until its UTF-8 form is at least three times
    // that, so even in sets needing fewer bytes than UTF-8 the file runs well past the limit.
    constexpr uint64_t kPreview = 64 * 1024;
    for (const auto& c : kEncoded) {
        SCOPED_TRACE(c.label);
        std::string text;
        while (text.size() < 3 * kPreview) text += c.text;
        const std::string bytes = inSet(text, c.set);
        const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), "说明.txt");
        ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, bytes));
        // Two limits one byte apart put the cut at two different points in the byte stream.
        for (const uint64_t limit : {kPreview, kPreview + 1}) {
            const auto beginning = TextDecoding::readBeginningOfFile(path, limit);
            ASSERT_TRUE(beginning);
            EXPECT_TRUE(beginning->cut);
            // The decoded beginning must be a prefix of the sample, so nothing at the cut was
            // replaced or changed.
            EXPECT_TRUE(text.starts_with(beginning->text)) << limit;
            // Re-encoded, the beginning must be longer than the limit minus 4 bytes, which is at
            // least 65533 for 65536. So at most three bytes of an unfinished character are left
            // out.
            EXPECT_GT(inSet(beginning->text, c.set).size() + 4, limit) << "no more than a character left out";
        }
    }
}

TEST_F(TextFileTest, ALargeFileIsReadUpToTheLimitAndSaysItGoesOn) {
    const std::string path = stringByAppendingPathComponent(NSDocumentDirectory(), "清单.txt");
    // Repeating the 14-byte text until it reaches 3000 bytes gives 215 copies, 3010 bytes, and
    // every character is two bytes long.
    std::string gbk;
    while (gbk.size() < 3000) gbk += kGBKText;
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(path, gbk));

    // A limit equal to the file size reads all of it, so cut is false.
    auto whole = TextDecoding::readBeginningOfFile(path, gbk.size());
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->cut);
    EXPECT_EQ(whole->text, TextDecoding::toUTF8(gbk, "GB18030"));

    // Since every character is two bytes, 1000 ends on a boundary and 1001 is one byte into the
    // next character, which is dropped.
    auto beginning = TextDecoding::readBeginningOfFile(path, 1001);  // inside a character
    ASSERT_TRUE(beginning);
    EXPECT_TRUE(beginning->cut);
    EXPECT_EQ(beginning->text, TextDecoding::toUTF8(gbk.substr(0, 1000), "GB18030"));

    // A missing path and a directory both give an empty result.
    EXPECT_FALSE(TextDecoding::readBeginningOfFile(path + ".missing", 100));
    EXPECT_FALSE(TextDecoding::readBeginningOfFile(NSDocumentDirectory(), 100)) << "a folder";
}

}  // namespace
