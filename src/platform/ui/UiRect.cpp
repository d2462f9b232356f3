/*
 * Turns anchors, pivot and size into a rectangle and carries it through the scales of its UI
 * ancestors to canvas units, then to window pixels. LayoutIn solves a single level without scale.
 * WorldRect climbs to the canvas, then lays the levels out from the top down while it builds up
 * one offset and one scale. Nothing is cached, so each call walks the hierarchy again.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace gc {

void UiRect::Fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

// In a parent at 0,0 of 200x100, with all anchors and the pivot at 0.5 and sizeDelta 100x100, the
// reference is (100, 50) and the result starts at (50, 0).
Rect UiRect::LayoutIn(const Rect& parent) const {
    Vec2 aMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vec2 aMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    Vec2 reference{LerpF(aMin.x, aMax.x, pivot.x), LerpF(aMin.y, aMax.y, pivot.y)};
    Vec3 lp = gameObject() ? gameObject()->transform().localPosition() : Vec3{};
    Vec2 pivotAt = reference + anchoredPosition + Vec2{lp.x, lp.y};
    return {pivotAt.x - pivot.x * size.x, pivotAt.y - pivot.y * size.y, size.x, size.y};
}

Canvas* UiRect::canvas() const {
    for (GameObject* o = gameObject(); o;) {
        if (auto* c = o->GetComponent<Canvas>()) return c;
        Transform* p = o->transform().parent();
        o = p ? p->gameObject() : nullptr;
    }
    return nullptr;
}

Rect UiRect::WorldRect() const {
    // The UI ancestors below the canvas, top first.
    std::vector<const UiRect*> chain;
    // Stands in for the canvas rect when the climb finds no canvas.
    Rect root{0, 0, 1080, 1920};
    for (GameObject* o = gameObject(); o;) {
        if (auto* c = o->GetComponent<Canvas>()) {
            root = c->rect();
            break;
        }
        if (auto* r = o->GetComponent<UiRect>()) chain.push_back(r);
        Transform* p = o->transform().parent();
        o = p ? p->gameObject() : nullptr;
    }
    // Each level maps its local layout into the canvas: p -> offset + scale * p.
    Vec2 scale{1, 1}, offset{0, 0};
    Rect parent = root;
    Rect local = root;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const UiRect& r = **it;
        local = r.LayoutIn(parent);
        if (it + 1 == chain.rend()) break;  // the element itself: its own scale is applied below
        Vec3 s = r.gameObject()->transform().localScale();
        Vec2 pv{local.x + r.pivot.x * local.width, local.y + r.pivot.y * local.height};
        // Scaling about the pivot is pv * (1 - s) + s * p, mapped by the outer scale, so the
        // offset must be updated before `scale` is. With pv 100 and s 2 the offset is -100: 100
        // stays put and 110 goes to 120.
        offset = offset + Vec2{scale.x * pv.x * (1 - s.x), scale.y * pv.y * (1 - s.y)};
        scale = Vec2{scale.x * s.x, scale.y * s.y};
        parent = local;
    }
    if (chain.empty()) return root;
    Vec3 s = gameObject()->transform().localScale();
    Vec2 pv{local.x + pivot.x * local.width, local.y + pivot.y * local.height};
    auto map = [&](Vec2 p) {
        Vec2 q{pv.x + s.x * (p.x - pv.x), pv.y + s.y * (p.y - pv.y)};
        return Vec2{offset.x + scale.x * q.x, offset.y + scale.y * q.y};
    };
    Vec2 a = map(local.min()), b = map(local.max());
    // A negative scale swaps the mapped corners; sorting them keeps width and height from going
    // negative.
    return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

Vec2 UiRect::WorldScale() const {
    Vec2 scale{1, 1};
    // Stops before the canvas object, and skips objects without a UiRect, so the same scales count
    // as in WorldRect.
    for (const GameObject* o = gameObject(); o && !o->GetComponent<Canvas>();) {
        if (o->GetComponent<UiRect>()) {
            Vec3 s = o->transform().localScale();
            scale = Vec2{scale.x * s.x, scale.y * s.y};
        }
        Transform* p = o->transform().parent();
        o = p ? p->gameObject() : nullptr;
    }
    return scale;
}

Rect UiRect::ScreenRect() const {
    Canvas* c = canvas();
    float s;
    if (c) {
        s = c->scaleFactor();
    } else {
        Canvas fallback;  // a default canvas for elements built without one
        s = fallback.scaleFactor();
    }
    return WorldRect().Scaled(s);
}

}  // namespace gc
