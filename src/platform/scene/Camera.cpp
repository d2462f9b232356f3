/*
 * Finds the camera to use and converts between world points and window pixels. Both conversions
 * work directly from the transform, the vertical field of view and the aspect, not from the View
 * and Projection matrices, so the clip distances do not affect them. The overloads without a size
 * take it from the running engine.
 */
#include "platform/scene/Camera.h"

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"

namespace gc {

namespace {
// Without an engine the size is 540 x 960. Raising it to at least 1 keeps the aspect and pixel
// divisions away from zero.
void ScreenSize(int& w, int& h) {
    w = 540;
    h = 960;
    if (Engine::HasCurrent()) {
        w = Engine::Current().input().screenWidth;
        h = Engine::Current().input().screenHeight;
    }
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
}

// Searches depth first, a parent before its children. An inactive object ends the search of its
// whole subtree.
Camera* FirstCamera(GameObject& o) {
    if (!o.activeInHierarchy()) return nullptr;
    if (auto* c = o.GetComponent<Camera>(); c && c->enabled()) return c;
    for (Transform* t : o.transform().children())
        if (Camera* c = FirstCamera(*t->gameObject())) return c;
    return nullptr;
}
}  // namespace

void Camera::Fields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClip", nearClip);
    v("farClip", farClip);
    v("backgroundTop", backgroundTop);
    v("backgroundBottom", backgroundBottom);
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    for (GameObject* o : e.world().FindWithTag("MainCamera"))
        if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
    // Untagged: the slow walk, only in scenes that forgot the tag.
    for (GameObject* root : e.world().Roots())
        if (Camera* c = FirstCamera(*root)) return c;
    return nullptr;
}

Mat4 Camera::View() const {
    const Transform& t = *transform();
    return Mat4::LookToLH(t.position(), t.forward(), t.up());
}

Mat4 Camera::Projection(float aspect) const {
    return Mat4::PerspectiveLH(fieldOfView, aspect, nearClip, farClip);
}

float Camera::aspect() const {
    int w, h;
    ScreenSize(w, h);
    return static_cast<float>(w) / static_cast<float>(h);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s, int width, int height) const {
    const Transform& t = *transform();
    float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Maps 0..width to -1..1: x = 405 in a 540 pixel window gives 0.5.
    float ndcX = 2 * s.x / static_cast<float>(width) - 1;
    float ndcY = 2 * s.y / static_cast<float>(height) - 1;
    // At depth z the view reaches z * tanHalf above and below the axis. With a 90 degree field of
    // view, depth 10 and ndcY 0.5, the local y is 5.
    Vec3 local{ndcX * s.z * tanHalf * aspect, ndcY * s.z * tanHalf, s.z};
    Quat r = t.rotation().Normalized();
    return t.position() + r * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 w, int width, int height) const {
    const Transform& t = *transform();
    Vec3 local = t.rotation().Normalized().Inverse() * (w - t.position());
    float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Keeps the divisor off zero for points in the camera's own plane, while the returned depth
    // stays the unadjusted local.z. Behind the camera d is negative, which mirrors x and y, so
    // callers need to check the sign of the depth before using the pixel.
    float d = std::fabs(local.z) > 1e-6f ? local.z : (local.z < 0 ? -1e-6f : 1e-6f);
    float ndcX = local.x / (d * tanHalf * aspect);
    float ndcY = local.y / (d * tanHalf);
    return {(ndcX + 1) * 0.5f * static_cast<float>(width), (ndcY + 1) * 0.5f * static_cast<float>(height),
            local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    int w, h;
    ScreenSize(w, h);
    return ScreenToWorldPoint(screen, w, h);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    int w, h;
    ScreenSize(w, h);
    return WorldToScreenPoint(world, w, h);
}

}  // namespace gc
