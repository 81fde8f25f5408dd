/*
 * Exercises PlistValue: values of each type are written as XML property-list text by toXMLData and
 * read back by fromXMLData, converted to and from JSON, and saved to and loaded from files. Base64
 * is checked on its own, since data values are written in that form. Reading and writing both
 * return std::optional, and every failure case here expects it empty rather than a partial value.
 * Round trips compare whole values with ==, which must also tell a data value from a string with
 * the same bytes and a date from a real with the same number.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/PropertyList.h"
#include "support/TestHome.h"

namespace {

// Each of the 256 byte values appears once, NUL and bytes that are not UTF-8 included, so the data
// round trip must carry any byte.
std::string allBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// One dictionary holds each value type at its edges; inner holds the empty containers and is
// nested both directly and inside the list.
PlistValue everyType() {
    PlistValue::Dictionary inner;
    inner.set("emptyArray", PlistValue::Array{});
    inner.set("emptyDictionary", PlistValue::Dictionary{});
    inner.set("emptyString", "");
    inner.set("emptyData", PlistValue::data(""));

    PlistValue::Dictionary root;
    // Characters XML must escape, the CDATA end marker, and tab, CRLF and lone CR must all come
    // back unchanged.
    root.set("title", "爱心捐赠 <项目> & \"引号\" 'apostrophe' ]]> \t tab\r\nCRLF\rCR");
    root.set("key with <&> and 中文", "value");
    // The int64 extremes must survive exactly, which a trip through double could not give for the
    // maximum.
    root.set("integerMin", std::numeric_limits<int64_t>::min());
    root.set("integerMax", std::numeric_limits<int64_t>::max());
    root.set("zero", 0);
    // 0.1 has no exact binary form, so the written text must hold enough digits to read back the
    // identical double.
    root.set("real", 0.1);
    root.set("wholeReal", 3.0);
    root.set("tiny", -1.5e-300);
    root.set("infinity", std::numeric_limits<double>::infinity());
    root.set("yes", true);
    root.set("no", false);
    root.set("date", NSDate(470000000));
    root.set("beforeReferenceDate", NSDate(-978307200));  // 1970-01-01
    root.set("data", PlistValue::data(allBytes()));
    root.set("list", PlistValue::Array{1, "二", 3.5, PlistValue(inner), PlistValue::Array{true}});
    root.set("inner", inner);
    return PlistValue(root);
}

// Writes depth opening array tags, then as many closing tags; at depth 300 that is 600 well-formed
// tags that the reader is still expected to refuse.
std::string nestedArrays(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml;
}

class PropertyListFileTest : public CarivoTestCase {};

}  // namespace

TEST(PropertyList, EveryTypeSurvivesARoundTrip) {
    const PlistValue original = everyType();
    auto xml = original.toXMLData();
    ASSERT_TRUE(xml);
    auto read = PlistValue::fromXMLData(*xml);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, original);
    EXPECT_EQ(read->asDictionary()->keys(), original.asDictionary()->keys());  // order kept
    // 3.0 must stay a real and 0 an integer, so the type is kept as stored rather than chosen from
    // the value.
    EXPECT_TRUE(read->objectForKey("wholeReal")->isReal());
    EXPECT_TRUE(read->objectForKey("zero")->isInteger());
    EXPECT_TRUE(read->objectForKey("date")->isDate());
}

TEST(PropertyList, WritesTheConventionalLayout) {
    PlistValue::Dictionary root;
    root.set("when", NSDate(0));
    root.set("bytes", PlistValue::data("hi"));
    auto xml = PlistValue(root).toXMLData();
    ASSERT_TRUE(xml);
    // rfind starting at 0 can only match at position 0, so this checks that the text begins with
    // the XML declaration and the doctype.
    EXPECT_EQ(xml->rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist", 0), 0u);
    EXPECT_NE(xml->find("<plist version=\"1.0\">\n<dict>\n\t<key>when</key>\n\t<date>2001-01-01T00:00:00Z</date>"),
              std::string::npos);
    // "hi" in Base64 is aGk=, with one padding character because two bytes fill only part of a
    // four-character group.
    EXPECT_NE(xml->find("<data>aGk=</data>"), std::string::npos);
}

TEST(PropertyList, DatesKeepWholeSecondsAndSpecialRealsSurvive) {
    PlistValue::Array values{NSDate(10.75), NSDate(-0.5), -std::numeric_limits<double>::infinity(), std::nan("")};
    auto read = PlistValue::fromXMLData(*PlistValue(values).toXMLData());
    ASSERT_TRUE(read);
    const auto& array = *read->asArray();
    // Seconds are floored, not truncated toward zero: 10.75 becomes 10, but -0.5 becomes -1.
    EXPECT_EQ(array[0].asDate(), NSDate(10));
    EXPECT_EQ(array[1].asDate(), NSDate(-1));
    EXPECT_EQ(array[2].asReal(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(*array[3].asReal()));
    // Out-of-range dates are pinned to the years the format can show.
    EXPECT_NE(PlistValue(NSDate(1e300)).toXMLData()->find("<date>9999-12-31T23:59:59Z</date>"), std::string::npos);
    EXPECT_NE(PlistValue(NSDate(std::nan(""))).toXMLData()->find("<date>2001-01-01T00:00:00Z</date>"),
              std::string::npos);
}

// The document has a comment, CDATA, spaces around an integer, an exponent in a real, Base64 split
// over indented lines, and entity and numeric character references in a string.
TEST(PropertyList, ReadsAHandWrittenFile) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- sort orders of the project list -->
<array>
	<dict>
		<key>name</key>
		<string><![CDATA[最新 & <最热>]]></string>
		<key>type</key>
		<integer> 2 </integer>
		<key>weight</key>
		<real>-2.5e3</real>
		<key>icon</key>
		<data>
		aGVs
		bG8=
		</data>
		<key>on</key>
		<true/>
		<key>escaped</key>
		<string>&lt;b&gt; &amp; &#x4E2D;</string>
	</dict>
</array>
</plist>
)";
    auto read = PlistValue::fromXMLData(xml);
    ASSERT_TRUE(read);
    const PlistValue& entry = read->asArray()->at(0);
    EXPECT_EQ(*entry.objectForKey("name")->asString(), "最新 & <最热>");
    EXPECT_EQ(entry.objectForKey("type")->asInteger(), 2);
    EXPECT_EQ(entry.objectForKey("weight")->asReal(), -2500.0);
    EXPECT_EQ(*entry.objectForKey("icon")->asData(), "hello");
    EXPECT_EQ(entry.objectForKey("on")->asBool(), true);
    EXPECT_EQ(*entry.objectForKey("escaped")->asString(), "<b> & 中");
}

TEST(PropertyList, MalformedOrForeignTextReadsAsNothing) {
    // Wraps a body in an XML declaration and a plist element, so each case below fails only
    // because of what its body holds.
    auto wrap = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
    };
    // Expected failures: empty, non-XML, badly encoded and foreign documents. The wrapped bodies
    // have no root or two roots, a key without a value, a value without a key, markup in a key, or
    // stray text. Others hold integers with junk, overflow or no digits, non-decimal reals, an
    // impossible or badly written date, misplaced padding or foreign characters in data, content
    // inside true, an unknown element, or 300 levels of nesting.
    const std::string cases[] = {
        "",
        "not xml at all",
        "\xff\xfe\x00<",
        wrap("<dict><key>a</key><string>x</string>"),  // truncated
        "<html><body>hello</body></html>",
        wrap(""),
        wrap("<string>a</string><string>b</string>"),
        wrap("<dict><key>a</key></dict>"),
        wrap("<dict><string>a</string><string>b</string></dict>"),
        wrap("<dict><key>a<b/></key><string>b</string></dict>"),
        wrap("<array>stray text<string>a</string></array>"),
        wrap("<integer>12x</integer>"),
        wrap("<integer>99999999999999999999</integer>"),
        wrap("<integer></integer>"),
        wrap("<real>1.5.2</real>"),
        wrap("<real>0x10</real>"),
        wrap("<date>2020-02-30T00:00:00Z</date>"),
        wrap("<date>2020-01-01 00:00:00</date>"),
        wrap("<data>a=b=</data>"),
        wrap("<data>!!!!</data>"),
        wrap("<true>yes</true>"),
        wrap("<null/>"),
        wrap(nestedArrays(300)),
    };
    for (const auto& xml : cases) EXPECT_EQ(PlistValue::fromXMLData(xml), std::nullopt) << xml;
}

// Entity declarations, whether inline or pointing at a file, must be refused rather than expanded.
// So must a DOCTYPE that points at a file when the body uses an undeclared entity, so the file's
// contents never reach a value.
TEST_F(PropertyListFileTest, NeverLoadsEntitiesOrDocumentTypes) {
    const std::string secret = testHome() + "/secret.txt";
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(secret, "TOP-SECRET"));
    // The last case nests entities, and each level repeats the one below eight times, so &d; would
    // expand to 10 × 8 × 8 × 8 = 5120 characters.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file://" + secret +
            "\">]><plist><string>&x;</string></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x \"inline\">]><plist><string>&x;</string></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"file://" + secret + "\"><plist><string>&x;</string></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<plist><string>&d;</string></plist>",
    };
    for (const auto& xml : cases) EXPECT_EQ(PlistValue::fromXMLData(xml), std::nullopt) << xml;

    // An external document type is named but never fetched.
    auto read = PlistValue::fromXMLData("<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"file://" + secret +
                                        "\"><plist><string>ok</string></plist>");
    // A DOCTYPE that only names a file is accepted when the body uses no entity.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read->asString(), "ok");
}

TEST(PropertyList, TextXMLCannotCarryIsRefusedOnWrite) {
    // A control character, bytes that are not UTF-8, the U+FFFF noncharacter and a NUL inside a
    // nested array are all excluded from XML 1.0 text.
    const PlistValue cases[] = {
        PlistValue("bell\x07"),
        PlistValue("\xff\xfe"),
        PlistValue("\xef\xbf\xbf"),  // U+FFFF
        PlistValue(PlistValue::Array{PlistValue("ok"), PlistValue(std::string("nul\0x", 5))}),
    };
    for (const auto& value : cases) EXPECT_EQ(value.toXMLData(), std::nullopt);
    PlistValue::Dictionary badKey;
    badKey.set(std::string("k\x01"), 1);
    EXPECT_EQ(PlistValue(badKey).toXMLData(), std::nullopt);
}

TEST(PropertyList, AccessorsGiveNothingForOtherTypes) {
    const PlistValue text("12");
    EXPECT_EQ(text.asInteger(), std::nullopt);
    EXPECT_EQ(text.integerValue(), std::nullopt);
    EXPECT_EQ(text.asData(), nullptr);
    EXPECT_EQ(text.objectForKey("x"), nullptr);
    // integerValue converts other types: true gives 1, a real too large for int64 saturates at the
    // maximum, and NaN gives 0.
    EXPECT_EQ(PlistValue(true).integerValue(), 1);
    EXPECT_EQ(PlistValue(1e300).integerValue(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(PlistValue(std::nan("")).integerValue(), 0);
    EXPECT_FALSE(PlistValue(PlistValue::data("a")) == PlistValue("a"));
    EXPECT_FALSE(PlistValue(NSDate(5)) == PlistValue(5.0));
}

TEST(PropertyList, ConvertsFromAndToJSON) {
    JSON json = JSON::parse(R"({"name":"项目","count":3,"ratio":0.5,"on":true,"tags":["a",{"b":1}]})");
    auto value = PlistValue::fromJSON(json);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->objectForKey("count")->isInteger());
    EXPECT_TRUE(value->objectForKey("on")->isBoolean());
    EXPECT_EQ(value->toJSON(), json);
    // JSON null has no property-list type, so a single null anywhere fails the whole conversion.
    EXPECT_EQ(PlistValue::fromJSON(JSON::parse(R"({"a":[1,null]})")), std::nullopt);
}

TEST_F(PropertyListFileTest, FileRoundTrip) {
    const std::string file = NSDocumentDirectory() + "/list.plist";
    ASSERT_TRUE(everyType().writeToFile(file));
    EXPECT_EQ(PlistValue::contentsOfFile(file), everyType());
    EXPECT_EQ(PlistValue::contentsOfFile(file, 100), std::nullopt);
    EXPECT_EQ(PlistValue::contentsOfFile(testHome() + "/none.plist"), std::nullopt);
}

TEST(Base64, DecodesWhatItEncodesAndRefusesWhatIsNotBase64) {
    std::string bytes;
    // Lengths 0 to 299 cover every remainder modulo 3, so encodings with no, one and two padding
    // characters are all round-tripped.
    for (int length = 0; length < 300; ++length) {
        const auto decoded = Base64::decode(Base64::encode(bytes));
        ASSERT_TRUE(decoded) << length;
        EXPECT_EQ(*decoded, bytes) << length;
        bytes += static_cast<char>(length * 37 + 11);
    }
    // Whitespace anywhere is skipped. The length must be a multiple of four, padding may only end
    // the text, and at most two = are allowed. Any byte outside the alphabet, ASCII or not,
    // refuses the whole input.
    const struct {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", ""},
        {"aGk=", "hi"},
        {" aG\nk= \t", "hi"},
        {"aGV5", "hey"},
        {"aA==", "h"},
        {"aGk", std::nullopt},
        {"aGk=aGk=", std::nullopt},
        {"a=k=", std::nullopt},
        {"aG=k", std::nullopt},
        {"a===", std::nullopt},
        {"aA===", std::nullopt},
        {"aGk!", std::nullopt},
        {"aG\xC3\xA9", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;
}
