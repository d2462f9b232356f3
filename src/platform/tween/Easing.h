#pragma once
// Named easing curves (Robert Penner's, as tweeny implements them). A curve maps the linear
// progress t in [0, 1] to the eased progress; Back and Elastic overshoot in between but every
// curve ends exactly at 1.
#include <string_view>

namespace gc {

enum class Easing {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackOut,
    ElasticOut,
    BounceOut,
    SineInOut,
};

namespace easing {

// Tweens that name no curve use QuadOut ("ease out"), the usual default of tween libraries:
// motion starts briskly and settles, which reads well for UI pops and short moves.
constexpr Easing kDefault = Easing::QuadOut;

// Eased progress for linear progress t (clamped to [0, 1]); exactly 0 at 0 and 1 at 1.
float Apply(Easing e, float t);

// "QuadOut", and the common spellings "OutQuad" / "easeOutQuad" / "quadraticOut", any case.
// An unknown name logs one line and gives kDefault.
Easing FromName(std::string_view name);
// False (and `out` untouched) for an unknown name; logs nothing.
bool TryFromName(std::string_view name, Easing& out);
const char* Name(Easing e);

}  // namespace easing
}  // namespace gc
