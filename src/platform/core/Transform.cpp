/*
 * Keeps a tree of poses in which only the local values are stored. World values are worked out on
 * each call by recursing up through the parents, so they can't go stale but cost more the deeper
 * the object sits. World setters convert back into the parent's space and bump the change count
 * that changeStamp() sums.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <string_view>

#include "platform/core/GameObject.h"

namespace gc {

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies scales axis by axis up the tree and ignores the rotations between them.
Vec3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    ++changes_;
}

void Transform::SetRotation(Quat world) {
    // Normalizing stops rounding error from building up over repeated sets.
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
    ++changes_;
}

Mat4 Transform::LocalToWorld() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

// Scale, then rotation, then offset: the order InverseTransformPoint undoes in reverse.
Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 w = localRotation_ * Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(w) : w;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 r = localRotation_.Inverse() * (p - localPosition_);
    // An axis scaled to 0 has no inverse, so it maps to 0 instead of infinity.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    // Refusing itself and its own descendants keeps the tree free of cycles, which would make the
    // upward walks endless.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // The world pose must be read before parent_ changes, as it is derived from the old parents.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    ++changes_;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // World scale 2 under a parent of scale 4 gives local 0.5; a parent axis of 0 keeps the
        // world figure as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    owner_->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name wins at each level; there is no going back to a later
        // namesake if the rest of the path fails.
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

}  // namespace gc
