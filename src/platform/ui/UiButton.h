#pragma once
// A pressable element. A press and a release over it (found by UiSystem's hit testing) calls the
// script operation named `operation` through Behaviour::Invoke: on `targetScript` when set, else
// on the first script of `target` that has an operation (or sequence) of that name. Listeners
// added from code run after it. A button that is not interactable still hides what lies under
// it but does nothing.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"

namespace gc {

class UiButton : public Component {
public:
    static constexpr const char* kTypeName = "UiButton";

    bool interactable = true;
    Ref<GameObject> target;
    Ref<Behaviour> targetScript;
    std::string operation;

    void Fields(FieldVisitor& v) override;
    void OnDeactivated() override { pressedLook_ = false; }

    // Runs the bound operation and the listeners, as a completed press does.
    void Click();
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }

    // True while the pointer that pressed it is held (the renderer draws it darker).
    bool pressedLook() const { return pressedLook_; }
    void SetPressedLook(bool pressed) { pressedLook_ = pressed; }

private:
    std::vector<std::function<void()>> listeners_;
    bool pressedLook_ = false;
};

}  // namespace gc
