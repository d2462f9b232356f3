/*
 * Bakes a TrueType font into one coverage bitmap and lays out text from its glyph metrics.
 * LoadDefault takes over an atlas baked ahead on a worker thread or bakes one itself through
 * BakeDefault and Load. Load keeps all metrics at kBakeEmPixels; Layout and Measure scale them to
 * the wanted size and get glyphs through GlyphFor, which puts the fallback glyph in place of
 * missing ones. ReleasePixels drops only the bitmap, so text can still be laid out afterwards.
 */
#include "platform/render/FontAtlas.h"

// Before stb_truetype: its rectangle type for the packing steps.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/render/FontBake.h"
#include "platform/render/Utf8.h"

namespace gc::render {
namespace {

struct Range {
    int first, count;
};
// First code point and count of each run baked. Load walks the table twice in this order, and its
// counts must add up to the 320 entries of packed.
constexpr Range kRanges[] = {{0x20, 95}, {0xA0, 96}, {0x100, 128}, {0xFFFD, 1}};

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so the font parser is never given an empty buffer.
    return !out.empty();
}

}  // namespace

bool FontAtlas::LoadDefault(std::string* error) {
    FontBakeAhead& a = FontBakeAhead::Get();
    {
        // The lock keeps two callers from joining the same worker. Once joined it is no longer
        // joinable, so the result is handed out once and later calls bake anew.
        std::lock_guard lock(a.mutex);
        if (a.worker.joinable()) {
            a.worker.join();
            *this = std::move(a.atlas);
            a.atlas = FontAtlas();
            if (!a.ok && error) *error = a.error;
            return a.ok;
        }
    }
    return BakeDefault(error);
}

bool FontAtlas::BakeDefault(std::string* error) {
    std::vector<std::string> candidates;
#ifdef GATECRASH_ASSET_DIR
    candidates.push_back(std::string(GATECRASH_ASSET_DIR) + "/fonts/DejaVuSans-Bold.ttf");
#endif
    // Debian's fonts-dejavu-core puts it here.
    candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    for (const std::string& path : candidates) {
        // The first file that opens decides the result: if Load fails on it, the remaining paths
        // are not tried.
        if (std::ifstream(path).good()) return Load(path, error);
    }
    if (error) *error = "no DejaVuSans-Bold.ttf found (install fonts-dejavu-core)";
    return false;
}

bool FontAtlas::Load(const std::string& ttfPath, std::string* error) {
    std::vector<unsigned char> ttf;
    if (!ReadFile(ttfPath, ttf)) {
        if (error) *error = "cannot read font " + ttfPath;
        return false;
    }
    // stb_truetype keeps a pointer into the font data instead of copying it, so ttf has to outlive
    // every use of info.
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        if (error) *error = "not a TrueType font: " + ttfPath;
        return false;
    }

    std::vector<stbtt_packedchar> packed(95 + 96 + 128 + 1);
    stbtt_pack_range ranges[std::size(kRanges)];
    int offset = 0;
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        ranges[i] = {};
        ranges[i].font_size =
            STBTT_POINT_SIZE(kBakeEmPixels);  // em size, as font sizes usually mean
        ranges[i].first_unicode_codepoint_in_range = kRanges[i].first;
        ranges[i].num_chars = kRanges[i].count;
        // Each range writes to its own slice of packed, starting at 0, 95, 191 and 319.
        ranges[i].chardata_for_range = packed.data() + offset;
        offset += kRanges[i].count;
    }

    // Smallest atlas the glyphs fit in. Generous padding keeps mip levels from bleeding. Each
    // size is tried by packing the glyphs' rectangles alone; only the one that fits is drawn
    // (the steps stbtt_PackFontRanges takes, without drawing the glyphs of sizes that fail).
    constexpr int kSizes[][2] = {{1024, 1024}, {2048, 1024}, {2048, 2048}};
    static_assert(sizeof(stbrp_rect) == 6 * sizeof(int), "the rectangle stb_truetype was built with");
    std::vector<stbrp_rect> rects(packed.size());
    bool ok = false;
    for (const auto& size : kSizes) {
        atlasW_ = size[0];
        atlasH_ = size[1];
        pixels_.assign(static_cast<size_t>(atlasW_) * atlasH_, 0);
        stbtt_pack_context pc;
        // Stride 0 means tightly packed rows, and 6 is the padding in pixels. A failure here ends
        // the search with ok still false.
        if (!stbtt_PackBegin(&pc, pixels_.data(), atlasW_, atlasH_, 0, 6, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 2, 2);
        for (stbtt_packedchar& c : packed) c.x0 = c.y0 = c.x1 = c.y1 = 0;
        const int n = stbtt_PackFontRangesGatherRects(&pc, &info, ranges, static_cast<int>(std::size(kRanges)),
                                                      rects.data());
        stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
        // The && keeps glyphs from being drawn unless every rectangle found a place.
        ok = std::all_of(rects.begin(), rects.begin() + n, [](const stbrp_rect& r) { return r.was_packed != 0; }) &&
             stbtt_PackFontRangesRenderIntoRects(&pc, &info, ranges, static_cast<int>(std::size(kRanges)),
                                                 rects.data()) != 0;
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    if (!ok) {
        if (error) *error = "font atlas packing failed for " + ttfPath;
        pixels_.clear();
        return false;
    }

    // Code points below kFallbackSlot are looked up by their own value, and the last slot holds
    // the replacement character. Those outside kRanges, such as 0x7F, stay absent and fall back.
    glyphs_.assign(kFallbackSlot + 1, Glyph{});
    present_.assign(kFallbackSlot + 1, false);
    offset = 0;
    for (const Range& r : kRanges) {
        for (int i = 0; i < r.count; ++i) {
            const stbtt_packedchar& pc = packed[offset + i];
            int slot = SlotOf(static_cast<char32_t>(r.first + i));
            glyphs_[slot] = {pc.x0,   pc.y0,    pc.x1,    pc.y1,      pc.xoff,
                             pc.yoff, pc.xoff2, pc.yoff2, pc.xadvance};
            present_[slot] = true;
        }
        offset += r.count;
    }

    float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeEmPixels);
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // The font's descent is normally negative, so subtracting it adds the part below the baseline.
    lineHeight_ = (ascent - descent + lineGap) * scale;
    int x0, y0, x1, y1;
    // The top of the H serves as cap height; a font without that outline gets 70% of the ascent.
    capHeight_ =
        stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) ? y1 * scale : ascent * scale * 0.7f;
    return true;
}

// Makes the next smaller mip level by averaging 2x2 texels, rounding at each step: 10, 13 over 0,
// 1 gives 12 and 1, then 7. On an odd side longer than 1 the last row or column is left out, so 5
// becomes 2.
std::vector<uint8_t> HalveCoverage(const std::vector<uint8_t>& src, int w, int h) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    // The second texel of a pair: the next one, or the same one on a side of 1.
    const int right = w > 1 ? 1 : 0;
    const size_t below = h > 1 ? static_cast<size_t>(w) : 0;
    std::vector<uint8_t> out(static_cast<size_t>(nw) * nh);
    for (int y = 0; y < nh; ++y) {
        const uint8_t* top = src.data() + static_cast<size_t>(2 * y) * w * (h > 1 ? 1 : 0);
        const uint8_t* bottom = top + below;
        uint8_t* row = out.data() + static_cast<size_t>(y) * nw;
        for (int x = 0; x < nw; ++x) {
            const int i = 2 * x * right;
            const int upper = (top[i] + top[i + right] + 1) >> 1, lower = (bottom[i] + bottom[i + right] + 1) >> 1;
            row[x] = static_cast<uint8_t>((upper + lower + 1) >> 1);
        }
    }
    return out;
}

// Swapping with a temporary gives the memory back, where clear() would keep the capacity.
void FontAtlas::ReleasePixels() { std::vector<uint8_t>().swap(pixels_); }

bool FontAtlas::HasGlyph(char32_t cp) const {
    if (present_.empty()) return false;
    if (cp == kReplacementChar) return present_[kFallbackSlot];
    return cp < static_cast<char32_t>(kFallbackSlot) && present_[cp];
}

const FontAtlas::Glyph& FontAtlas::GlyphFor(char32_t cp) const {
    // The fallback slot is read without a check, so the tables must be filled; Layout and Measure
    // test Loaded() first.
    return HasGlyph(cp) ? glyphs_[SlotOf(cp)] : glyphs_[kFallbackSlot];
}

TextBlock FontAtlas::Layout(std::string_view utf8, float pixelSize, TextAlign align,
                            std::vector<GlyphQuad>& quads) const {
    TextBlock block;
    block.lineHeight = LineHeight(pixelSize);
    block.capHeight = CapHeight(pixelSize);
    if (!Loaded()) return block;
    const float s = pixelSize / kBakeEmPixels;
    const float iu = 1.0f / atlasW_, iv = 1.0f / atlasH_;

    // Quads are appended, so starting at the current size keeps those already in the vector from
    // being shifted.
    size_t lineStart = quads.size();
    float penX = 0, baseline = 0;
    auto endLine = [&] {
        // Lines are aligned about x = 0: one 100 wide moves by -50 when centred and by -100 when
        // right-aligned.
        float shift = align == TextAlign::Left     ? 0
                      : align == TextAlign::Center ? -penX * 0.5f
                                                   : -penX;
        for (size_t i = lineStart; i < quads.size(); ++i) {
            quads[i].x0 += shift;
            quads[i].x1 += shift;
        }
        block.width = std::max(block.width, penX);
        ++block.lines;
        lineStart = quads.size();
        penX = 0;
    };

    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, pos);
        if (cp == '\n') {
            endLine();
            baseline += block.lineHeight;
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        const Glyph& g = GlyphFor(cp);
        // Glyphs with an empty rectangle, such as a space, add no quad but still move the pen.
        if (g.x1 > g.x0 && g.y1 > g.y0) {
            quads.push_back({penX + g.xoff * s, baseline + g.yoff * s, penX + g.xoff2 * s,
                             baseline + g.yoff2 * s, g.x0 * iu, g.y0 * iv, g.x1 * iu, g.y1 * iv});
        }
        penX += g.advance * s;
    }
    // The last line has no newline to close it, so empty text counts as one line and "a\n" as two.
    endLine();
    return block;
}

// Treats newlines, carriage returns and tabs as Layout does, so the widths agree. Advances are
// summed at bake size and scaled once at the end.
float FontAtlas::Measure(std::string_view utf8, float pixelSize) const {
    if (!Loaded()) return 0;
    float widest = 0, penX = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, pos);
        if (cp == '\n') {
            widest = std::max(widest, penX);
            penX = 0;
        } else if (cp != '\r') {
            penX += GlyphFor(cp == '\t' ? U' ' : cp).advance;
        }
    }
    return std::max(widest, penX) * pixelSize / kBakeEmPixels;
}

}  // namespace gc::render
