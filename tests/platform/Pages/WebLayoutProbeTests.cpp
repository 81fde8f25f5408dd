/*
 * Feeds WebLayoutProbe::messageFor a JSON object shaped like the page script's layout report. A
 * whole report becomes a WebLayout message whose header carries the fields as given. A report is
 * refused when one field has the wrong type, when the scale is zero, when a box is malformed, or
 * when there are too many boxes. A missing field or a null value is refused too.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Pages/WebLayoutProbe.h"

namespace {

using Json = nlohmann::json;

// The baseline for every refused case; each case changes exactly one field, so a refusal can only
// come from that field. Each box is four numbers.
Json measured() {
    return {{"scrollX", 0},
            {"scrollY", 120.5},
            {"scale", 1},
            {"contentWidth", 375},
            {"contentHeight", 2000},
            {"viewWidth", 375},
            {"viewHeight", 603},
            {"minimumScale", 1},
            {"maximumScale", 5},
            {"zoomable", true},
            {"zoomed", false},
            {"sticky", false},
            {"boxes", Json::array({Json::array({0, 0, 375, 300})})},
            {"fixed", Json::array()}};
}

// What the page's script returns is the page's to shape (a page may replace what the script calls): only a whole,
// finite, bounded layout reaches the app.
TEST(WebLayoutProbe, OnlyAWholeFiniteBoundedLayoutIsSent) {
    const auto message = WebLayoutProbe::messageFor(measured());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, PageMessageKind::WebLayout);
    EXPECT_EQ(message->header["scrollY"], 120.5);
    // The boxes list reaches the header unchanged, nested arrays included.
    EXPECT_EQ(message->header["boxes"], measured()["boxes"]);

    Json tooMany = Json::array();
    // i runs from 0 through kMaximumBoxes inclusive, giving kMaximumBoxes + 1 boxes, one past the
    // bound.
    for (int i = 0; i <= WebLayoutProbe::kMaximumBoxes; ++i) tooMany.push_back(Json::array({0, i, 10, 10}));
    struct Case {
        const char* name;
        const char* field;
        Json value;
    };
    const std::vector<Case> refused = {
        {"a number that is text", "scrollY", "120"},
        {"no scale", "scale", 0},
        {"a flag that is a number", "sticky", 0},
        {"a box of three numbers", "boxes", Json::array({Json::array({0, 0, 10})})},
        {"a box of text", "fixed", Json::array({Json::array({0, 0, 10, "10"})})},
        {"too many boxes", "fixed", tooMany},
        {"boxes that are no list", "boxes", Json::object()},
    };
    for (const Case& c : refused) {
        Json value = measured();
        // operator[] on an existing key replaces its value, so the rest of the report stays valid.
        value[c.field] = c.value;
        EXPECT_FALSE(WebLayoutProbe::messageFor(value)) << c.name;
    }
    Json missing = measured();
    missing.erase("viewHeight");
    EXPECT_FALSE(WebLayoutProbe::messageFor(missing));
    // A default-constructed nlohmann::json is null, not an empty object.
    EXPECT_FALSE(WebLayoutProbe::messageFor(Json()));  // a page too big to measure
}

}  // namespace
