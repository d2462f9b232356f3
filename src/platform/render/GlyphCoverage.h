#pragma once
// GLSL shared by the UI and world text shaders: glyph coverage from the baked atlas. The atlas
// edge ramp is about one texel wide, so when a glyph is magnified the ramp is steepened back to
// about one screen pixel; large labels stay crisp instead of going soft.

namespace gc::render {

inline constexpr const char* kGlyphCoverageGlsl = R"(
float glyphCoverage(sampler2D atlas, vec2 uv, vec2 atlasSize) {
    float c = texture(atlas, uv).r;
    vec2 texelsPerPixel = fwidth(uv * atlasSize);
    float t = max(0.5 * (texelsPerPixel.x + texelsPerPixel.y), 1e-4);
    float k = max(1.0, 1.0 / t);
    return clamp((c - 0.5) * k + 0.5, 0.0, 1.0);
}
)";

}  // namespace gc::render
