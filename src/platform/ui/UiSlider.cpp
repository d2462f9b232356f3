/*
 * Keeps a value inside a range whose ends may be in either order; setters store first and leave
 * the clamping and the fill image to Refresh.
 */
#include "platform/ui/UiSlider.h"

#include <algorithm>

namespace gc {

void UiSlider::Fields(FieldVisitor& v) {
    v("minValue", min_);
    v("maxValue", max_);
    v("value", value_);
    v("fillImage", fillImage);
}

void UiSlider::SetMinValue(float v) {
    min_ = v;
    Refresh();
}

void UiSlider::SetMaxValue(float v) {
    max_ = v;
    Refresh();
}

void UiSlider::SetValue(float v) {
    value_ = v;
    Refresh();
}

float UiSlider::normalizedValue() const {
    if (max_ == min_) return 0;
    // With min 10, max 0 and value 8 this is -2 / -10 = 0.2.
    return Clamp01((value_ - min_) / (max_ - min_));
}

void UiSlider::SetNormalizedValue(float t) { SetValue(LerpF(min_, max_, Clamp01(t))); }

void UiSlider::Refresh() {
    value_ = Clamp(value_, std::min(min_, max_), std::max(min_, max_));
    if (UiImage* fill = fillImage.Get()) fill->SetFillAmount(normalizedValue());
}

}  // namespace gc
