/*
 * Lists an image's fields by name for a FieldVisitor, with the fill method given as named values.
 */
#include "platform/ui/UiImage.h"

namespace gc {

namespace {
const EnumNames kFillMethods{{{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}}};
}

void UiImage::Fields(FieldVisitor& v) {
    v("color", color);
    v.Enum("fillMethod", fillMethod, kFillMethods);
    v("fillOrigin", fillOrigin);
    // Hands over the member itself, so a visitor's write passes through no setter.
    v("fillAmount", fillAmount_);
    v("raycastTarget", raycastTarget);
    v("cornerRadius", cornerRadius);
    v("circle", circle);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
}

}  // namespace gc
