/*
 * Turns an easing value or its spelling into a curve evaluated by tweeny. One table holds the
 * accepted spellings and serves both directions, name to enum and enum to name, while a separate
 * switch picks the tweeny function. A new easing therefore needs an enumerator, a table row and a
 * switch case.
 */
#include "platform/tween/Easing.h"

#include <tweeny/tweeny.h>

#include <array>
#include <string>

#include "platform/core/Ascii.h"
#include "platform/core/Log.h"

namespace gc::easing {

namespace {

struct Entry {
    Easing easing;
    const char* name;       // our spelling
    const char* alias;      // the "OutQuad" spelling of DOTween-like libraries
    const char* tweenyName; // tweeny's own
};

// Keep the size equal to the number of rows: a larger one would pad the table with null names,
// which the comparisons below cannot take.
constexpr std::array<Entry, 11> kEntries{{
    {Easing::Linear, "Linear", "Linear", "linear"},
    {Easing::QuadIn, "QuadIn", "InQuad", "quadraticIn"},
    {Easing::QuadOut, "QuadOut", "OutQuad", "quadraticOut"},
    {Easing::QuadInOut, "QuadInOut", "InOutQuad", "quadraticInOut"},
    {Easing::CubicIn, "CubicIn", "InCubic", "cubicIn"},
    {Easing::CubicOut, "CubicOut", "OutCubic", "cubicOut"},
    {Easing::CubicInOut, "CubicInOut", "InOutCubic", "cubicInOut"},
    {Easing::BackOut, "BackOut", "OutBack", "backOut"},
    {Easing::ElasticOut, "ElasticOut", "OutElastic", "elasticOut"},
    {Easing::BounceOut, "BounceOut", "OutBounce", "bounceOut"},
    {Easing::SineInOut, "SineInOut", "InOutSine", "sinusoidalInOut"},
}};

// Running each curve from 0 to 1 makes the result a plain factor that callers scale to their own
// range.
float Curve(Easing e, float t) {
    using E = tweeny::easing;
    switch (e) {
        case Easing::Linear: return E::linear.run(t, 0.0f, 1.0f);
        case Easing::QuadIn: return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Easing::QuadOut: return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Easing::QuadInOut: return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Easing::CubicIn: return E::cubicIn.run(t, 0.0f, 1.0f);
        case Easing::CubicOut: return E::cubicOut.run(t, 0.0f, 1.0f);
        case Easing::CubicInOut: return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Easing::BackOut: return E::backOut.run(t, 0.0f, 1.0f);
        case Easing::ElasticOut: return E::elasticOut.run(t, 0.0f, 1.0f);
        case Easing::BounceOut: return E::bounceOut.run(t, 0.0f, 1.0f);
        case Easing::SineInOut: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

}  // namespace

// Writing the lower test as a negation also sends NaN to 0.
float Apply(Easing e, float t) {
    // The end points are pinned: some curves land a rounding error away from them.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(e, t);
}

bool TryFromName(std::string_view name, Easing& out) {
    std::string_view n = name;
    // "easeOutQuad" becomes "OutQuad" and matches an alias. The length test leaves a bare "ease"
    // whole, so it is looked up as it stands and matches no row.
    if (n.size() > 4 && SameLetters(n.substr(0, 4), "ease")) n.remove_prefix(4);
    for (const Entry& e : kEntries) {
        if (SameLetters(n, e.name) || SameLetters(n, e.alias) || SameLetters(n, e.tweenyName)) {
            out = e.easing;
            return true;
        }
    }
    return false;
}

Easing FromName(std::string_view name) {
    Easing e = kDefault;
    if (!TryFromName(name, e)) {
        Log::Error("unknown easing \"" + std::string(name) + "\", using " + Name(kDefault));
        return kDefault;
    }
    return e;
}

// Returns our spelling, which TryFromName reads back to the same easing.
const char* Name(Easing e) {
    for (const Entry& entry : kEntries)
        if (entry.easing == e) return entry.name;
    return "Linear";
}

}  // namespace gc::easing
