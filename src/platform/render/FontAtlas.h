#pragma once
// A glyph atlas baked once from a TrueType font with stb_truetype (2x2 oversampled, large bake
// size so big labels stay sharp), plus the text layout that turns UTF-8 into textured quads.
// Covers ASCII, Latin-1, Latin Extended-A and U+FFFD; anything else lays out as U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace gc::render {

// One glyph's quad in layout space: pixels at the requested size, y down, first baseline at y 0.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextBlock {
    float width = 0;  // widest line
    int lines = 0;
    float lineHeight = 0;  // baseline to baseline
    float capHeight = 0;
};

// The next mip level of a coverage image (w*h bytes; a side of 1 stays 1): each texel the mean
// of a 2x2 block, the mean of each row's pair first, each mean rounded up at a half. That is
// what Mesa's software glGenerateMipmap gives, texel for texel, at a small part of its cost.
std::vector<uint8_t> HalveCoverage(const std::vector<uint8_t>& src, int w, int h);

class FontAtlas {
  public:
    static constexpr float kBakeEmPixels = 64;  // font size of the bake; text at any size scales it

    // Finds the bundled or system DejaVu Sans Bold and bakes it, or takes the bake
    // BakeDefaultAhead started.
    bool LoadDefault(std::string* error);
    // Starts baking the default font on a thread of its own, for a start-up with other work
    // before the renderer needs it (the bake is tens of milliseconds); LoadDefault waits for it.
    static void BakeDefaultAhead();
    bool Load(const std::string& ttfPath, std::string* error);

    // Lays the text out with each line aligned at x 0 (its left end, centre or right end).
    // Appends to quads; returns the block's metrics.
    TextBlock Layout(std::string_view utf8, float pixelSize, TextAlign align,
                     std::vector<GlyphQuad>& quads) const;
    float Measure(std::string_view utf8, float pixelSize) const;
    // Metrics at pixelSize (font size in pixels).
    float CapHeight(float pixelSize) const { return capHeight_ * pixelSize / kBakeEmPixels; }
    float LineHeight(float pixelSize) const { return lineHeight_ * pixelSize / kBakeEmPixels; }

    bool HasGlyph(char32_t cp) const;
    const std::vector<uint8_t>& Pixels() const { return pixels_; }  // one byte coverage per texel
    // Once they are in a texture: the layout needs only the glyph table and the atlas size.
    void ReleasePixels();
    int AtlasWidth() const { return atlasW_; }
    int AtlasHeight() const { return atlasH_; }
    bool Loaded() const { return !glyphs_.empty(); }

  private:
    bool BakeDefault(std::string* error);

    struct Glyph {
        uint16_t x0, y0, x1, y1;                  // atlas texels
        float xoff, yoff, xoff2, yoff2, advance;  // bake pixels
    };
    static constexpr int kFallbackSlot = 0x180;  // slots 0..0x17F are code points, then U+FFFD
    static int SlotOf(char32_t cp) { return cp < 0x180 ? static_cast<int>(cp) : kFallbackSlot; }
    const Glyph& GlyphFor(char32_t cp) const;

    std::vector<uint8_t> pixels_;
    int atlasW_ = 0, atlasH_ = 0;
    std::vector<Glyph> glyphs_;  // by slot
    std::vector<bool> present_;  // slot was baked
    float lineHeight_ = 0, capHeight_ = 0;
};

}  // namespace gc::render
