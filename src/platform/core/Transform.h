#pragma once
// Position, rotation and scale relative to the parent, with the ordered list of children.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace gc {

class GameObject;

class Transform {
    friend class ObjectWorld;

public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    GameObject* gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; ++changes_; }
    void SetLocalRotation(Quat q) { localRotation_ = q; ++changes_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; ++changes_; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }

    // Moves along the object's own axes.
    void Translate(Vec3 localDelta) { SetPosition(position() + rotation() * localDelta); }
    void TranslateWorld(Vec3 delta) { SetPosition(position() + delta); }
    void Rotate(Vec3 eulerDeg) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDeg)); }

    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Differs from an earlier reading whenever this transform or one of its ancestors was set
    // or reparented since (a sum of per-transform counts), so an unmoved object costs nothing.
    uint64_t changeStamp() const {
        uint64_t n = 0;
        for (const Transform* t = this; t; t = t->parent_) n += t->changes_;
        return n;
    }

    Transform* parent() const { return parent_; }
    // keepWorld: keep the world pose (detaching keeps the world position).
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const {
        return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
    }
    int GetSiblingIndex() const;
    Transform* Find(std::string_view childPath) const;  // "a/b/c" among descendants
    bool IsChildOf(const Transform* ancestor) const;

private:
    GameObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t changes_ = 0;
};

}  // namespace gc
