#pragma once
// A value between a minimum and a maximum, shown by a fill image (a progress or health bar).
// The value is always inside the range: setting it, or moving either end, clamps it. When the
// minimum is set above the maximum the range is read the other way round (lo = the smaller end).
// The fill image's fillAmount follows normalizedValue(), so give that image a fill method.
#include "platform/core/Component.h"
#include "platform/ui/UiImage.h"

namespace gc {

class UiSlider : public Component {
public:
    static constexpr const char* kTypeName = "UiSlider";

    Ref<UiImage> fillImage;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override { Refresh(); }

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);
    // (value - min) / (max - min); 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Re-clamps the value and updates the fill image (after fields were written directly).
    void Refresh();

private:
    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
};

}  // namespace gc
