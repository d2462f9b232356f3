#pragma once
// The perspective camera. It looks along its transform's forward (+z when unrotated) with its up
// as the screen's up, in the engine's left-handed frame (x right, y up, z into the screen).
// Screen points are window pixels with the origin at the bottom-left, plus a depth: the distance
// in world units in front of the camera along its forward axis. The window size is the running
// engine's engine.input().screenWidth/Height.
#include "platform/core/Component.h"

namespace gc {

class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    // The background: a vertical gradient from the top of the window to the bottom.
    Color backgroundTop = Color::Hex(0x5b9fd8);
    Color backgroundBottom = Color::Hex(0xcfe8f7);

    void Fields(FieldVisitor& v) override;

    // The first active, enabled camera on an object tagged "MainCamera", else the first active,
    // enabled camera in the hierarchy; null when there is none.
    static Camera* main();

    // World to camera space (left-handed: the camera looks along +z).
    Mat4 View() const;
    // Camera space to clip space for a width / height aspect.
    Mat4 Projection(float aspect) const;
    float aspect() const;  // of the running engine's window

    // (pixel x, pixel y, depth) -> the world point at that depth in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // World point -> (pixel x, pixel y, depth); the inverse of ScreenToWorldPoint.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The same for an explicit window size (tools, offscreen shots).
    Vec3 ScreenToWorldPoint(Vec3 screen, int width, int height) const;
    Vec3 WorldToScreenPoint(Vec3 world, int width, int height) const;
};

}  // namespace gc
