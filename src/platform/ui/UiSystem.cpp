/*
 * Turns pointer input into presses, releases and clicks on UI objects. Press and Release find what
 * is under the pointer by running HitTest over a freshly built draw-order list and passing the hit
 * to Resolve, which climbs to an enclosing button. Between the two, the held object and its button
 * stay in pressed_ and pressedButton_, which PressAt shares with real input, so one press is held
 * at a time.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace gc {

namespace {

// Why the element catches presses, if it does: the shape test depends on it.
enum class Target { None, Box, Disc };

// A box wins over a disc: a circle image alone gives Disc, but with a raycast text on the same
// object the whole rect counts. A button whose images all have raycastTarget off still catches
// presses over its full rect.
Target RaycastTarget(const GameObject& o) {
    bool box = false, disc = false, button = false;
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<const UiImage*>(c.get())) {
            if (img->raycastTarget) (img->circle ? disc : box) = true;
        } else if (auto* txt = dynamic_cast<const UiText*>(c.get())) {
            if (txt->raycastTarget) box = true;
        } else if (dynamic_cast<const UiButton*>(c.get())) {
            button = true;
        }
    }
    // A round button is round to the pointer too.
    if (box) return Target::Box;
    if (disc) return Target::Disc;
    return button ? Target::Box : Target::None;
}

// Offsets are scaled by the half sizes, so a non-square rect tests as an ellipse: in a 200x100
// rect, a point 50 right and 25 up from the centre gives 0.25 + 0.25 and is inside.
bool InDisc(const Rect& r, Vec2 p) {
    if (r.width <= 0 || r.height <= 0) return false;
    Vec2 c = r.center();
    float dx = (p.x - c.x) / (r.width * 0.5f), dy = (p.y - c.y) / (r.height * 0.5f);
    return dx * dx + dy * dy <= 1;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    engine_.AddSubsystem(this);
    engine_.SetService<UiSystem>(this);
}

UiSystem::~UiSystem() {
    engine_.RemoveSubsystem(this);
    if (engine_.Service<UiSystem>() == this) engine_.SetService<UiSystem>(nullptr);
}

UiSystem* UiSystem::Find() { return Engine::HasCurrent() ? Engine::Current().Service<UiSystem>() : nullptr; }

// An inactive object drops its whole subtree, while a disabled UiRect drops only itself and its
// children are still visited.
void UiSystem::Collect(GameObject& o, std::vector<UiRect*>& out) const {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    if (auto* r = o.GetComponent<UiRect>(); r && r->enabled()) out.push_back(r);
    for (Transform* c : o.transform().children()) Collect(*c->gameObject(), out);
}

const std::vector<UiRect*>& UiSystem::Elements() {
    elements_.clear();
    std::vector<Canvas*> canvases;
    std::vector<GameObject*> stack;
    for (GameObject* root : engine_.world().Roots()) {
        if (!root->activeInHierarchy()) continue;
        // The outermost canvases; a canvas inside another draws as part of it.
        stack.assign(1, root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) {
                canvases.push_back(c);
                continue;
            }
            const auto& kids = o->transform().children();
            // Pushed in reverse so the first child pops first; canvases are then found in
            // hierarchy order, which the stable sort keeps for equal sortingOrder.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) Collect(*c->gameObject(), elements_);
    return elements_;
}

GameObject* UiSystem::HitTest(Vec2 p) {
    GameObject* hit = nullptr;
    for (UiRect* r : Elements()) {
        Target t = RaycastTarget(*r->gameObject());
        if (t == Target::None) continue;
        Rect screen = r->ScreenRect();
        if (!screen.Contains(p) || (t == Target::Disc && !InDisc(screen, p))) continue;
        hit = r->gameObject();
    }
    return hit;
}

// An enabled button is returned even when not interactable. With none found up to the first
// canvas, the original hit stands, so plain elements get pointer events too.
GameObject* UiSystem::Resolve(GameObject* hit) const {
    for (GameObject* o = hit; o;) {
        if (auto* b = o->GetComponent<UiButton>(); b && b->enabled()) return o;
        if (o->GetComponent<Canvas>()) break;
        Transform* p = o->transform().parent();
        o = p ? p->gameObject() : nullptr;
    }
    return hit;
}

GameObject* UiSystem::Press(Engine& engine, Vec2 p) {
    GameObject* target = Resolve(HitTest(p));
    if (!target) return nullptr;
    pressed_ = target;
    UiButton* button = target->GetComponent<UiButton>();
    // Decided at press time: a button that is not interactable now cannot click on release, even
    // if it becomes so in between.
    pressedButton_ = button && button->enabled() && button->interactable ? button : nullptr;
    if (pressedButton_) pressedButton_->SetPressedLook(true);
    engine.input().uiPressed.push_back(target->GetHandle());
    engine.DeliverPointer(*target, true);
    return target;
}

void UiSystem::Release(Engine& engine, Vec2 p) {
    GameObject* target = pressed_.Get();
    UiButton* button = pressedButton_.Get();
    // Cleared before the callbacks run, so a release handler that calls PressAt does not release
    // this press again.
    pressed_ = nullptr;
    pressedButton_ = nullptr;
    if (button) button->SetPressedLook(false);
    if (!target || target->isDestroyed()) return;
    engine.input().uiReleased.push_back(target->GetHandle());
    engine.DeliverPointer(*target, false);
    // The release callbacks may have changed the UI: test what is under the pointer now.
    if (!button || !button->interactable || !button->isActiveAndEnabled()) return;
    if (Resolve(HitTest(p)) == button->gameObject()) button->Click();
}

void UiSystem::OnInput(Engine& engine) {
    const InputState& in = engine.input();
    if (in.pointerUp && pressed_) Release(engine, in.pointerPosition);
    if (in.pointerDown) {
        if (pressed_) Release(engine, in.pointerPosition);  // a release we never saw
        Press(engine, in.pointerPosition);
    }
}

GameObject* UiSystem::PressAt(Vec2 p) {
    if (pressed_) Release(engine_, p);
    GameObject* target = Press(engine_, p);
    // Release runs callbacks that may destroy the object, so it is looked up again by handle
    // afterwards.
    Handle h = target ? target->GetHandle() : Handle{};
    if (target) Release(engine_, p);
    return static_cast<GameObject*>(engine_.world().objects().Get(h));
}

// Drops the held press without release events or a click.
void UiSystem::OnSceneUnloading(Engine&) {
    if (UiButton* b = pressedButton_.Get()) b->SetPressedLook(false);
    pressed_ = nullptr;
    pressedButton_ = nullptr;
}

}  // namespace gc
