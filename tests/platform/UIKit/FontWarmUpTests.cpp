#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <thread>

#include "UIKit/FontWarmUp.h"
#include "UIKit/PangoTextMeasurer.h"
#include "UIKit/UIFont.h"

namespace {

const char* const kLine = "让每一份爱心都被看见 Ag";

struct Measured {
    double regular = 0;
    double bold = 0;
};

Measured measureLine() {
    PangoTextMeasurer measurer;
    return {measurer.width(kLine, UIFont(UIFont::kSystemFamily, 15, false)),
            measurer.width(kLine, UIFont(UIFont::kSystemFamily, 17, true))};
}

// Each case runs on a thread of its own, whose default font map starts fresh and goes with it.
template <class Work>
void onFreshThread(Work work) {
    std::thread thread(work);
    thread.join();
}

}  // namespace

TEST(FontWarmUpTest, StartingThreadTakesTheWarmedMapAndMeasuresAsWithoutIt) {
    Measured plain;
    onFreshThread([&] { plain = measureLine(); });

    Measured warmed;
    onFreshThread([&] {
        PangoFontMap* ownDefault = pango_cairo_font_map_get_default();
        FontWarmUp warmUp;
        FontWarmUp::takeWarmedFonts();
        PangoFontMap* taken = pango_cairo_font_map_get_default();
        EXPECT_NE(taken, ownDefault);
        warmed = measureLine();
        FontWarmUp::takeWarmedFonts();  // taken once: the default stays
        EXPECT_EQ(pango_cairo_font_map_get_default(), taken);
    });

    EXPECT_GT(plain.regular, 0);
    EXPECT_DOUBLE_EQ(warmed.regular, plain.regular);
    EXPECT_DOUBLE_EQ(warmed.bold, plain.bold);
}

TEST(FontWarmUpTest, OtherThreadsNeitherWaitForNorTakeTheWarmedMap) {
    onFreshThread([] {
        FontWarmUp warmUp;
        onFreshThread([] {
            PangoFontMap* ownDefault = pango_cairo_font_map_get_default();
            FontWarmUp::takeWarmedFonts();
            EXPECT_EQ(pango_cairo_font_map_get_default(), ownDefault);
        });
        // Nobody takes the map: the warm-up drops it when it ends (the leak checker sees the rest).
    });
}

// The emoji's font loads in a map of the warm-up's own, beside the thread that lays text out meanwhile.
TEST(FontWarmUpTest, FallbackFontsWarmBesideTheStartingThreadWithoutTouchingItsMap) {
    const char* const emojiLine = "爱心 \U0001F600\U0001F44D";
    double plain = 0;
    onFreshThread([&] { plain = PangoTextMeasurer().width(emojiLine, UIFont(UIFont::kSystemFamily, 15, false)); });

    double warmed = 0;
    onFreshThread([&] {
        FontWarmUp warmUp;
        FontWarmUp::takeWarmedFonts();
        PangoFontMap* taken = pango_cairo_font_map_get_default();
        warmUp.warmFallbackFonts();
        warmUp.warmFallbackFonts();  // once
        warmed = PangoTextMeasurer().width(emojiLine, UIFont(UIFont::kSystemFamily, 15, false));
        EXPECT_EQ(pango_cairo_font_map_get_default(), taken);
    });

    EXPECT_GT(plain, 0);
    EXPECT_DOUBLE_EQ(warmed, plain);
}
