/*
 * Checks text handling from bytes to placed glyphs: UTF-8 decoding first, then a font atlas's
 * coverage, measuring and layout. The decoding cases compare whole strings of code points, with
 * U+FFFD standing for each malformed sequence. The atlas tests read one font loaded once for their
 * suite, and mostly compare its results with each other, so few depend on exact glyph sizes. The
 * last test loads two more atlases and holds them against that shared one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/Utf8.h"

namespace gc::render {
namespace {

std::u32string DecodeAll(std::string_view s) {
    std::u32string out;
    // DecodeUtf8 moves pos past what it consumed, and the loop relies on that to end, on malformed
    // bytes too.
    size_t pos = 0;
    while (pos < s.size()) out.push_back(DecodeUtf8(s, pos));
    return out;
}

TEST(Utf8, DecodesValidTextAndReplacesEachBadSequence) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // A bad sequence collapses to one U+FFFD however many bytes it has: C0 AF gives one, ED A0 80
    // gives one, and E2 82 before x gives one and keeps the x. The literal after \x80 is split
    // because b is a hex digit and would otherwise join the escape.
    const Case cases[] = {
        {"ascii", "Lv 7", U"Lv 7"},
        {"turkish", "ğşıİçöü", U"ğşıİçöü"},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFD"
         "b"},
        {"truncated at end", "a\xC4", U"a\uFFFD"},
        {"truncated mid-text",
         "\xE2\x82"
         "x",
         U"\uFFFDx"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeAll(c.bytes), c.expected);
    }
}

class FontAtlasTest : public ::testing::Test {
  protected:
    // A fatal failure here still leaves font_ allocated, and the teardown deletes it.
    static void SetUpTestSuite() {
        font_ = new FontAtlas;
        std::string error;
        ASSERT_TRUE(font_->LoadDefault(&error)) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static FontAtlas* font_;
};
FontAtlas* FontAtlasTest::font_ = nullptr;

TEST_F(FontAtlasTest, CoversLatinAndFallsBackToReplacementGlyph) {
    for (char32_t cp : {U'A', U'0', U'é', U'ğ', U'ş', U'ı', U'İ', U'ç', U'ö', U'ü', U'\uFFFD'})
        EXPECT_TRUE(font_->HasGlyph(cp)) << static_cast<uint32_t>(cp);
    for (char32_t cp : {U'\u20AC', U'\U0001F600', U'\u0001'}) EXPECT_FALSE(font_->HasGlyph(cp));
    // Unknown code points take the width of U+FFFD.
    EXPECT_FLOAT_EQ(font_->Measure("\xE2\x82\xAC", 40), font_->Measure("\xEF\xBF\xBD", 40));
    EXPECT_GT(font_->Measure("\xEF\xBF\xBD", 40), 0);
}

TEST_F(FontAtlasTest, MeasureAndLayoutAgree) {
    EXPECT_GT(font_->Measure("WWW", 32), font_->Measure("iii", 32));
    // Width scales linearly with size, so doubling 32 to 64 doubles it.
    EXPECT_NEAR(font_->Measure("SCORE 1234", 64), 2 * font_->Measure("SCORE 1234", 32), 1e-3f);
    // The widest line counts.
    EXPECT_FLOAT_EQ(font_->Measure("ab\nlonger line", 32), font_->Measure("longer line", 32));

    std::vector<GlyphQuad> left, centre, right;
    TextBlock b = font_->Layout("x=10\nyy", 48, TextAlign::Left, left);
    font_->Layout("x=10\nyy", 48, TextAlign::Center, centre);
    font_->Layout("x=10\nyy", 48, TextAlign::Right, right);
    EXPECT_EQ(b.lines, 2);
    EXPECT_NEAR(b.width, font_->Measure("x=10", 48), 1e-3f);
    // Six quads are x, =, 1, 0, y, y: the line break makes none, so index 4 starts the second
    // line.
    ASSERT_EQ(left.size(), 6u);
    ASSERT_EQ(centre.size(), 6u);
    // First line: centre shifts by half its width, right by all of it; lines stack by lineHeight.
    float w0 = font_->Measure("x=10", 48), w1 = font_->Measure("yy", 48);
    EXPECT_NEAR(centre[0].x0, left[0].x0 - w0 / 2, 1e-3f);
    EXPECT_NEAR(right[0].x0, left[0].x0 - w0, 1e-3f);
    // Each line is aligned by its own width, so the second moves by w1, not by the block's width.
    EXPECT_NEAR(right[4].x0, left[4].x0 - w1, 1e-3f);
    EXPECT_NEAR(left[4].y0 - left[0].y0, b.lineHeight, 1.0f);  // x and y share the x-height
    // The lower bound is 14.4 pixels at size 48.
    EXPECT_GT(b.capHeight, 0.5f * 48 * 0.6f);
    EXPECT_LT(b.capHeight, 48.0f);
}

// A bake started ahead is the same atlas as one made on the spot, and is taken once.
TEST_F(FontAtlasTest, ABakeStartedAheadIsTheSameAtlas) {
    FontAtlas::BakeDefaultAhead();
    FontAtlas ahead, again;
    std::string error;
    ASSERT_TRUE(ahead.LoadDefault(&error)) << error;
    ASSERT_TRUE(again.LoadDefault(&error)) << error;
    for (const FontAtlas* f : {&ahead, &again}) {
        EXPECT_EQ(f->AtlasWidth(), font_->AtlasWidth());
        EXPECT_EQ(f->AtlasHeight(), font_->AtlasHeight());
        EXPECT_TRUE(f->Pixels() == font_->Pixels());
        std::vector<GlyphQuad> quads;
        f->Layout("Gate 9", 40, TextAlign::Left, quads);
        std::vector<GlyphQuad> expected;
        font_->Layout("Gate 9", 40, TextAlign::Left, expected);
        // Stops before the loop below could index past the shorter list.
        ASSERT_EQ(quads.size(), expected.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_FLOAT_EQ(quads[i].x0, expected[i].x0);
            EXPECT_FLOAT_EQ(quads[i].u1, expected[i].u1);
        }
    }
}

}  // namespace
}  // namespace gc::render
