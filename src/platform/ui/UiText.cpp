/*
 * Hands a label's fields to a visitor; the numbers in the alignment table must match the order of
 * TextAlignment.
 */
#include "platform/ui/UiText.h"

namespace gc {

namespace {
const EnumNames kAlignments{{{"Left", 0}, {"Center", 1}, {"Right", 2}}};
}

void UiText::Fields(FieldVisitor& v) {
    v("text", text);
    v("color", color);
    v("fontSize", fontSize);
    v.Enum("alignment", alignment, kAlignments);
    v("shadow", shadow);
    v("raycastTarget", raycastTarget);
}

}  // namespace gc
