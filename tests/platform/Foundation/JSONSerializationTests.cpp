#include <gtest/gtest.h>
#include <string>

#include "Foundation/NSJSONSerialization.h"

namespace {

std::string objectWithKeys(int count, const std::string& extra = "") {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + extra + "\"last\":true}";
}

// Every key k2..k<count-1> still names its own member.
void expectEveryPlainKeyFound(const JSON& value, int count) {
    int misplaced = 0;
    for (int i = 2; i < count; ++i) {
        auto found = value.find("k" + std::to_string(i));
        if (found == value.end() || *found != i) ++misplaced;
    }
    EXPECT_EQ(misplaced, 0) << count;
}

}  // namespace

// Objects keep their members in order, past the size where keys get an index too and while that index
// grows; a repeated key keeps its first place and takes the last value.
TEST(JSONSerialization, WideObjectsKeepOrderAndFindEveryKey) {
    for (int count : {3, 16, 17, 20000}) {
        auto value = NSJSONSerialization::JSONObjectWithData(objectWithKeys(count, "\"k1\":\"again\","));
        ASSERT_TRUE(value && value->is_object()) << count;
        ASSERT_EQ(value->size(), static_cast<size_t>(count) + 1) << count;
        EXPECT_EQ(value->begin().key(), "k0");
        EXPECT_EQ(std::next(value->begin()).key(), "k1");
        EXPECT_EQ((*value)["k1"], "again");
        expectEveryPlainKeyFound(*value, count);
        EXPECT_TRUE(value->contains("last"));
        EXPECT_FALSE(value->contains("k" + std::to_string(count)));

        value->erase("k0");
        EXPECT_FALSE(value->contains("k0"));
        EXPECT_EQ(value->begin().key(), "k1");
        EXPECT_EQ((*value)["last"], true);
        expectEveryPlainKeyFound(*value, count);
        (*value)["added"] = 1;
        EXPECT_EQ(std::prev(value->end()).key(), "added");
        EXPECT_EQ(value->find("last").value(), true);

        JSON copy = *value;
        EXPECT_EQ(copy, *value);
        EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(*NSJSONSerialization::dataWithJSONObject(copy)), copy);
    }
}

TEST(JSONSerialization, ReadsOnlyObjectsAndArraysOfSoundText) {
    EXPECT_TRUE(NSJSONSerialization::JSONObjectWithData(R"([1,{"a":null}])"));
    // Besides malformed text: what the JSON writer would refuse never gets in either (ill-formed or
    // overlong UTF-8, surrogates, control characters, numbers beyond a double), so what is read is
    // valid for the writer as it stands.
    for (const char* text :
         {"", "1", "\"s\"", "{", "{\"a\":1,}", "[1] x", "{\"a\":\"\xff\"}", "{\"\xff\":1}", "[\"\xc0\xaf\"]",
          "[\"\xed\xa0\x80\"]", "[\"\\ud800\"]", "[\"a\x01\"]", "[1e400]", "[-1e400]"})
        EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(text), std::nullopt) << text;
    EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(std::string(600, '[') + std::string(600, ']')), std::nullopt);
    for (const char* text : {R"(["\u0000",1e308,{"\u00e9":"\ud83d\ude00"}])", "[\"\xf0\x9f\x98\x80\"]"}) {
        auto value = NSJSONSerialization::JSONObjectWithData(text);
        ASSERT_TRUE(value) << text;
        EXPECT_TRUE(NSJSONSerialization::isValidJSONObject(*value)) << text;
    }
}
