/*
 * Exercises NSKeyedArchiver and NSKeyedUnarchiver, which turn ArchiveValue trees, including
 * objects of registered NSCoding classes, into bytes that start with "CRVARCH1", and back. Class
 * registration is shared by the whole process, so the fixture registers TestCategory in SetUp and
 * unregisters in TearDown every name the tests register. The tests round-trip plain values and a
 * category tree, then show that writing fails on unregistered classes and cycles. Reading yields
 * nothing for truncated, altered, random, malformed, oversized or failing-factory input. A last
 * test converts ArchiveValue to and from property lists and JSON.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSKeyedArchiver.h"
#include "Foundation/NSPathUtilities.h"
#include "support/ArchiveSeal.h"
#include "support/TestHome.h"

namespace {

// A category with sub-categories, as the app archives its category list.
class TestCategory : public NSObject, public NSCoding {
public:
    int64_t identifier = 0;
    std::string name;
    std::string icon;
    bool visible = false;
    std::vector<std::shared_ptr<TestCategory>> children;

    static std::shared_ptr<TestCategory> make(int64_t identifier, std::string name) {
        auto item = std::make_shared<TestCategory>();
        item->identifier = identifier;
        item->name = std::move(name);
        return item;
    }

    std::string classNameForCoder() const override { return "TestCategory"; }
    // Each field goes under its own key, and initWithCoder reads the same keys back. The icon is
    // written as a data value so that any bytes, zero bytes included, survive.
    void encodeWithCoder(NSCoder& coder) const override {
        coder.encodeInteger(identifier, "id");
        coder.encodeString(name, "name");
        coder.encodeObject(ArchiveValue::data(icon), "icon");
        coder.encodeBool(visible, "visible");
        // Children are boxed into an ArchiveValue array, so they are written as nested objects and
        // their own children in turn.
        ArchiveValue::Array list;
        for (const auto& child : children) list.push_back(child);
        coder.encodeObject(list, "children");
    }
    // A missing name decodes as empty, and an icon that is absent or not data leaves the field
    // empty.
    static std::shared_ptr<TestCategory> initWithCoder(NSCoder& coder) {
        auto item = std::make_shared<TestCategory>();
        item->identifier = coder.decodeIntegerForKey("id");
        item->name = coder.decodeStringForKey("name").value_or("");
        if (auto icon = coder.decodeObjectForKey("icon"); icon && icon->asData()) item->icon = *icon->asData();
        item->visible = coder.decodeBoolForKey("visible");
        item->children = coder.decodeArrayOfObjectsOfClass<TestCategory>("children");
        return item;
    }
};

// Registered under a name nobody reads back with a factory that fails in a given way.
class Failing : public NSObject, public NSCoding {
public:
    // The name given here is the class name written into the archive, which lets a test choose the
    // registered factory that reading will call.
    explicit Failing(std::string name) : name_(std::move(name)) {}
    std::string classNameForCoder() const override { return name_; }
    // Writes one placeholder field; only the class name matters to the tests.
    void encodeWithCoder(NSCoder& coder) const override { coder.encodeString("x", "x"); }

private:
    std::string name_;
};

// Not NSCoding, so the archiver has no way to encode it.
class Plain : public NSObject {};

class KeyedArchiverTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        NSKeyedArchiver::registerClass<TestCategory>("TestCategory");
    }
    void TearDown() override {
        NSKeyedArchiver::unregisterClassForTesting("TestCategory");
        // Removed after every test whether or not that test registered them, so no failing factory
        // reaches later tests.
        NSKeyedArchiver::unregisterClassForTesting("ReturnsNull");
        NSKeyedArchiver::unregisterClassForTesting("Throws");
        CarivoTestCase::TearDown();
    }

    // Mixes non-ASCII names, markup characters, an empty name, a grandchild and an icon with a
    // zero byte and 0xff, so each field kind is covered.
    static ArchiveValue categoryTree() {
        auto root = TestCategory::make(1, "教育助学");
        root->icon = std::string("\0\x01\xff", 3);
        root->visible = true;
        root->children = {TestCategory::make(11, "助学 <&>"), TestCategory::make(12, "")};
        root->children[0]->children = {TestCategory::make(111, "😀́")};
        return ArchiveValue::Array{root, TestCategory::make(2, "医疗救助")};
    }
};

void expectSameCategory(const TestCategory& a, const TestCategory& b) {
    EXPECT_EQ(a.identifier, b.identifier);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.icon, b.icon);
    EXPECT_EQ(a.visible, b.visible);
    // ASSERT leaves this helper on a size mismatch, before the loop can index past the shorter
    // list.
    ASSERT_EQ(a.children.size(), b.children.size());
    for (size_t i = 0; i < a.children.size(); ++i) expectSameCategory(*a.children[i], *b.children[i]);
}

}  // namespace

TEST_F(KeyedArchiverTest, PlainValuesSurviveARoundTrip) {
    ArchiveValue::Dictionary dictionary;
    dictionary.set("null", nullptr);
    dictionary.set("true", true);
    dictionary.set("false", false);
    // Integer extremes, a negative fraction, embedded zero bytes, a fractional date and empty
    // nested containers must all come back equal.
    dictionary.set("min", std::numeric_limits<int64_t>::min());
    dictionary.set("max", std::numeric_limits<int64_t>::max());
    dictionary.set("real", -0.1);
    dictionary.set("text", "中文 text");
    dictionary.set("data", ArchiveValue::data(std::string("a\0b", 3)));
    dictionary.set("date", NSDate(123.25));
    dictionary.set("list", ArchiveValue::Array{1, "二", ArchiveValue::Array{}, ArchiveValue::Dictionary{}});
    const ArchiveValue original(dictionary);
    auto data = NSKeyedArchiver::archivedDataWithRootObject(original);
    ASSERT_TRUE(data);
    // rfind starting at position 0 can only match at the start, so this is a prefix check for the
    // leading tag.
    EXPECT_EQ(data->rfind("CRVARCH1", 0), 0u);
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(*data), original);
    // A null root archived and read back yields a default ArchiveValue, not a failed read.
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(*NSKeyedArchiver::archivedDataWithRootObject(nullptr)),
              ArchiveValue());
}

TEST_F(KeyedArchiverTest, RegisteredObjectsSurviveARoundTripThroughAFile) {
    const ArchiveValue original = categoryTree();
    const std::string file = NSCachesDirectory() + "/catgories.archive";
    ASSERT_TRUE(NSKeyedArchiver::archiveRootObject(original, file));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Archive files are created readable and writable by their owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto read = NSKeyedUnarchiver::unarchiveObjectWithFile(file);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->asArray());
    ASSERT_EQ(read->asArray()->size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Decoded through the registered TestCategory factory and compared field by field,
        // children included.
        auto decoded = read->asArray()->at(i).objectAs<TestCategory>();
        ASSERT_TRUE(decoded);
        expectSameCategory(*decoded, *original.asArray()->at(i).objectAs<TestCategory>());
    }
}

TEST_F(KeyedArchiverTest, ObjectsOfUnregisteredClassesAreNotWritten) {
    // Refused as a whole: one unregistered class, even nested inside an array, means no bytes at
    // all.
    EXPECT_EQ(NSKeyedArchiver::archivedDataWithRootObject(std::make_shared<Failing>("NeverRegistered")), std::nullopt);
    EXPECT_EQ(NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::Array{std::make_shared<Plain>()}),
              std::nullopt);
    EXPECT_FALSE(NSKeyedArchiver::archiveRootObject(std::make_shared<Plain>(), testHome() + "/x.archive"));
    // A refused archive leaves no file behind.
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(testHome() + "/x.archive"));
}

TEST_F(KeyedArchiverTest, ArchiveNamingAClassNoLongerRegisteredReadsAsNothing) {
    auto data = NSKeyedArchiver::archivedDataWithRootObject(categoryTree());
    ASSERT_TRUE(data);
    NSKeyedArchiver::unregisterClassForTesting("TestCategory");
    // The whole read fails, not only the objects of the unregistered class.
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(*data), std::nullopt);
}

TEST_F(KeyedArchiverTest, FailingFactoryMakesTheArchiveUnreadable) {
    NSKeyedArchiver::registerClass("ReturnsNull", [](NSCoder&) -> std::shared_ptr<NSObject> { return nullptr; });
    NSKeyedArchiver::registerClass(
        "Throws", [](NSCoder&) -> std::shared_ptr<NSObject> { throw std::runtime_error("bad field"); });
    // A factory returning null and a factory throwing both end in an empty result, not a null
    // object or an exception that escapes.
    for (const char* name : {"ReturnsNull", "Throws"}) {
        auto data = NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::Array{std::make_shared<Failing>(name)});
        ASSERT_TRUE(data) << name;
        EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(*data), std::nullopt) << name;
    }
}

TEST_F(KeyedArchiverTest, ACycleOfObjectsIsRefusedInsteadOfRecursingForever) {
    auto loop = TestCategory::make(1, "loop");
    // The object is its own child, so a walk of children without a check would never end.
    loop->children.push_back(loop);
    EXPECT_EQ(NSKeyedArchiver::archivedDataWithRootObject(loop), std::nullopt);
    loop->children.clear();  // breaks the reference cycle
}

TEST_F(KeyedArchiverTest, DamagedArchivesReadAsNothing) {
    const std::string good = *NSKeyedArchiver::archivedDataWithRootObject(categoryTree());
    // Every proper prefix, down to the empty string, must be rejected.
    for (size_t length = 0; length < good.size(); ++length)
        ASSERT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(good.substr(0, length)), std::nullopt) << length;
    for (size_t at = 0; at < good.size(); ++at) {
        std::string flipped = good;
        // Flips bit 0x10 of each byte in turn; no archive with one changed byte may be read.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        ASSERT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(flipped), std::nullopt) << at;
    }
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(good + "x"), std::nullopt);

    // A fixed seed makes the noise identical on every run, so any failure can be reproduced.
    std::mt19937 random(20160301);
    for (int round = 0; round < 200; ++round) {
        std::string noise(random() % 200, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        // Odd rounds begin with the valid leading tag, so the noise also reaches the checks that
        // come after it.
        if (round % 2) noise = "CRVARCH1" + noise;
        EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(noise), std::nullopt);
    }
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(R"({"$archiver":"NSKeyedArchiver"})"), std::nullopt);
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithFile(testHome() + "/missing.archive"), std::nullopt);
}

TEST_F(KeyedArchiverTest, WellSealedButMalformedArchivesReadAsNothing) {
    // Nine bytes: the leading tag plus one zero byte, which every body below starts with.
    const std::string noClasses("CRVARCH1\x00", 9);
    const std::string cases[] = {
        noClasses,                                                       // no root value
        noClasses + "\x05\xff\xff\xff\xff\x0f",                          // string longer than the archive
        noClasses + "\x08\xff\xff\xff\xff\xff\xff\xff\xff\x7f",          // array count beyond all bounds
        noClasses + "\x03\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f",      // varint overflowing 64 bits
        noClasses + "\x0b",                                              // unknown tag
        noClasses + "\x0a\x00\x00",                                      // object of a class not in the table
        noClasses + "\x09\x02\x01k\x00\x01k\x00",                        // duplicate key
        noClasses + std::string(5000, '\x08') + std::string(1, '\x00'),  // nesting beyond the limit
        noClasses + "\x00\x00",                                          // bytes after the root
        std::string("CRVARCH1\x01\x07Unknown\x0a\x00\x00", 20),          // class never registered
    };
    // Each body is sealed by withChecksum, so the rejection has to come from the body itself.
    for (const auto& body : cases)
        EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(withChecksum(body)), std::nullopt) << body.size();
    // The same sealing around a sound body is read.
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(withChecksum(noClasses + "\x02")), ArchiveValue(true));
}

// Archives that would take far more memory than their size, or that hide a duplicate key deep in a
// large dictionary, read as nothing; a large but ordinary dictionary reads in full.
TEST_F(KeyedArchiverTest, LargeArchivesReadWithinBoundsOrAsNothing) {
    const std::string noClasses("CRVARCH1\x00", 9);
    // The count is written seven bits per byte, lowest bits first, with 0x80 set on every byte but
    // the last. For 1<<20 that gives 0x80 0x80 0x40.
    auto arrayOf = [&](size_t count, const std::string& element) {
        std::string body = noClasses + "\x08";
        size_t left = count;
        for (; left >= 0x80; left >>= 7) body += static_cast<char>((left & 0x7F) | 0x80);
        body += static_cast<char>(left);
        for (size_t i = 0; i < count; ++i) body += element;
        return withChecksum(body);
    };
    // A megabyte of nulls would inflate to tens of megabytes of values.
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(arrayOf(1u << 20, std::string(1, '\x00'))), std::nullopt);

    ArchiveValue::Dictionary wide;
    // 80000 distinct keys, so reading has to stay within its bounds on a large dictionary that is
    // still ordinary.
    for (int i = 0; i < 80000; ++i) wide.set("key" + std::to_string(i), "value " + std::to_string(i));
    auto data = NSKeyedArchiver::archivedDataWithRootObject(wide);
    ASSERT_TRUE(data);
    auto read = NSKeyedUnarchiver::unarchiveObjectWithData(*data);
    ASSERT_TRUE(read && read->asDictionary());
    EXPECT_EQ(read->asDictionary()->size(), 80000u);
    EXPECT_EQ(*read->asDictionary()->find("key79999")->asString(), "value 79999");
    EXPECT_EQ(read->asDictionary()->begin()->first, "key0");

    // The same dictionary with its last key renamed to an earlier one.
    std::string duplicate = data->substr(0, data->size() - 8);
    // Same length as its replacement "key40000", so the edit shifts nothing. rfind picks the last
    // occurrence, which is the dictionary's final key.
    const std::string last = "\x08key79999";
    auto at = duplicate.rfind(last);
    ASSERT_NE(at, std::string::npos);
    duplicate.replace(at, last.size(), "\x08key40000");
    // The body, without its trailing eight bytes, is resealed by withChecksum, so only the
    // repeated key can be the reason for rejection.
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(withChecksum(duplicate)), std::nullopt);
}

TEST_F(KeyedArchiverTest, RunningOutOfMemoryInAFactoryReadsAsNothing) {
    // std::bad_alloc thrown from a factory ends like any other failure: the read returns nothing
    // instead of throwing.
    NSKeyedArchiver::registerClass("Throws", [](NSCoder&) -> std::shared_ptr<NSObject> { throw std::bad_alloc(); });
    auto data = NSKeyedArchiver::archivedDataWithRootObject(ArchiveValue::Array{std::make_shared<Failing>("Throws")});
    ASSERT_TRUE(data);
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData(*data), std::nullopt);
}

TEST(ArchiveValue, ConvertsToAndFromPropertyListsAndJSON) {
    PlistValue::Dictionary dictionary;
    dictionary.set("name", "项目");
    dictionary.set("ids", PlistValue::Array{1, 2});
    const PlistValue plist(dictionary);
    EXPECT_EQ(ArchiveValue::fromPlist(plist).toPlist(), plist);
    // An array holding a null has no property list form.
    EXPECT_EQ(ArchiveValue(ArchiveValue::Array{nullptr}).toPlist(), std::nullopt);

    JSON json = JSON::parse(R"({"a":[1,2.5,true,null,"x"]})");
    EXPECT_EQ(ArchiveValue::fromJSON(json).toJSON(), json);
    // An object has no JSON form.
    EXPECT_EQ(ArchiveValue(std::make_shared<Plain>()).toJSON(), std::nullopt);

    // An archive may hold what no JSON text can; such a tree has no JSON form at all, at any depth.
    ArchiveValue::Dictionary badKey;
    badKey.set("\xff", 1);
    // A string that is not valid UTF-8, NaN, an infinite date, a dictionary key that is not UTF-8,
    // and an infinity nested two arrays deep.
    for (const ArchiveValue& unsound :
         {ArchiveValue("\xc3"), ArchiveValue(std::nan("")), ArchiveValue(NSDate(INFINITY)), ArchiveValue(badKey),
          ArchiveValue(ArchiveValue::Array{1, ArchiveValue::Array{ArchiveValue(-INFINITY)}})}) {
        EXPECT_EQ(unsound.toJSON(), std::nullopt);
        // Placed next to a sound element, each still fails, so one bad leaf spoils the conversion
        // of the whole tree.
        EXPECT_EQ(ArchiveValue(ArchiveValue::Array{"fine", unsound}).toJSON(), std::nullopt);
    }
}
