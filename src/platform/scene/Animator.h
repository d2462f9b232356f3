#pragma once
// A minimal pose animator: named boolean parameters, and one of them (`param`) blending a target
// transform between two local poses, "off" (the parameter false) and "on" (true) — enough for an
// idle and a driving pose.
//
// Poses are offsets from the target's rest pose (its local pose when the animator first drives
// it): local position = rest + offset, local rotation = rest * Euler(offset). Each frame the
// blend weight eases toward 1 (on) or 0 (off) by 1 - e^(-blendSpeed * dt) of the remaining way,
// in game time; blendSpeed 0 snaps. The first frame takes the pose of the current value at once.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Behaviour.h"

namespace gc {

class Animator : public Behaviour {
public:
    static constexpr const char* kTypeName = "Animator";

    std::string param = "Input1";
    Ref<GameObject> target;  // usually a child (the model); nothing moves while it is unset
    Vec3 offPosition, offEuler;
    Vec3 onPosition, onEuler;
    float blendSpeed = 8;  // per second

    void Fields(FieldVisitor& v) override;
    void OnFrame() override;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false for a name never set
    float weight() const { return weight_; }      // 0 = off pose, 1 = on pose
    // Every parameter set so far, for state dumps.
    template <class F>
    void ForEachBool(F&& f) const {
        for (const auto& [name, value] : params_) f(name, value);
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> params_;
    Handle restOf_;  // the object whose rest pose is held
    Vec3 restPosition_;
    Quat restRotation_;
    float weight_ = 0;
};

}  // namespace gc
