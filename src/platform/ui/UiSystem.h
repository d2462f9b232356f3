#pragma once
// Pointer hit testing for the UI, run while input is sampled (OnInput).
//
// Elements are the active objects with an enabled UiRect under a Canvas. They draw in
// hierarchy order (pre-order: a parent before its children, later siblings over earlier ones;
// canvases by sortingOrder, then in creation order), so the element under the pointer is the
// LAST one in that order whose screen rect holds the point and that is a raycast target: an
// enabled UiImage or UiText with raycastTarget set, or an enabled UiButton. Whatever lies under
// it is covered and gets nothing.
//
// The pressed element is the hit element, or its nearest ancestor with a UiButton, so a press on a
// button's icon or label presses the button. On pointer down the pressed element's handle goes to
// input().uiPressed and its scripts get OnPointerPress; on pointer up the element pressed gets
// uiReleased and OnPointerRelease wherever the pointer is, and an interactable button pressed
// and released over itself clicks (UiButton::Click).
//
// Construct it after the engine and destroy it before: it registers itself as a subsystem and as
// the UiSystem service.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

namespace gc {

class UiSystem : public Subsystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Find();

    void OnInput(Engine& engine) override;
    void OnSceneUnloading(Engine& engine) override;

    // Every UI element in draw order (back to front), refreshed by each call.
    const std::vector<UiRect*>& Elements();
    // The element's rect in window pixels, origin bottom-left.
    static Rect ScreenRect(const UiRect& element) { return element.ScreenRect(); }
    // The topmost raycast target under a window point (before the press goes to its button).
    GameObject* HitTest(Vec2 screenPx);
    // A whole tap at a window point, for tools and bots: press then release there, with the same
    // uiPressed / uiReleased entries, pointer callbacks and button click as a real tap.
    // Returns the element pressed, or null.
    GameObject* PressAt(Vec2 screenPx);

    // The element held down by the pointer, or null.
    GameObject* pressed() const { return pressed_.Get(); }

private:
    GameObject* Press(Engine& engine, Vec2 screenPx);
    void Release(Engine& engine, Vec2 screenPx);
    GameObject* Resolve(GameObject* hit) const;
    void Collect(GameObject& o, std::vector<UiRect*>& out) const;

    Engine& engine_;
    std::vector<UiRect*> elements_;
    Ref<GameObject> pressed_;
    Ref<UiButton> pressedButton_;
};

}  // namespace gc
