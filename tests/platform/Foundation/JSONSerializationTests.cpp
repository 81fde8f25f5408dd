#include <string>

#include <gtest/gtest.h>

#include "Foundation/NSJSONSerialization.h"

namespace {

std::string objectWithKeys(int count, const std::string& extra = "") {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + extra + "\"last\":true}";
}

}  // namespace

// Objects keep their members in order, past the size where keys get an index too; a repeated key keeps
// its first place and takes the last value.
TEST(JSONSerialization, WideObjectsKeepOrderAndFindEveryKey) {
    for (int count : {3, 16, 17, 20000}) {
        auto value = NSJSONSerialization::JSONObjectWithData(objectWithKeys(count, "\"k1\":\"again\","));
        ASSERT_TRUE(value && value->is_object()) << count;
        ASSERT_EQ(value->size(), static_cast<size_t>(count) + 1) << count;
        EXPECT_EQ(value->begin().key(), "k0");
        EXPECT_EQ(std::next(value->begin()).key(), "k1");
        EXPECT_EQ((*value)["k1"], "again");
        EXPECT_EQ((*value)["k" + std::to_string(count - 1)], count - 1);
        EXPECT_TRUE(value->contains("last"));
        EXPECT_FALSE(value->contains("k" + std::to_string(count)));

        value->erase("k0");
        EXPECT_FALSE(value->contains("k0"));
        EXPECT_EQ(value->begin().key(), "k1");
        EXPECT_EQ((*value)["last"], true);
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
    for (const char* text : {"", "1", "\"s\"", "{", "{\"a\":1,}", "[1] x", "{\"a\":\"\xff\"}"})
        EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(text), std::nullopt) << text;
    EXPECT_EQ(NSJSONSerialization::JSONObjectWithData(std::string(600, '[') + std::string(600, ']')), std::nullopt);
}
