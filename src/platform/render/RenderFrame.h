#pragma once
// Everything the renderer needs for one frame, as plain data. The scene layer fills it each frame;
// the renderer never looks back at scene objects.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace gc::render {

// Unit box (-0.5..0.5), sphere radius 0.5, cylinder radius 0.5 height 1 along y,
// quad 1x1 in x-y facing -z.
enum class MeshKind { Box, Sphere, Cylinder, Quad };

struct MeshInstance {
    MeshKind mesh = MeshKind::Box;
    Mat4 model;
    Color color;
    float emissive = 0;  // 0 lit, 1 fully unlit/glowing
};

struct WorldText {
    Vec3 position;  // centre of the text block
    std::string text;
    float height = 1;  // world units of the cap height
    Color color;
    bool billboard = true;
    Quat rotation;  // used when !billboard; identity reads correctly from a camera looking along +z
};

// Camera-facing soft round sprite; size is the diameter in world units.
struct Particle {
    Vec3 position;
    float size = 1;
    Color color;
};

// Horizontal: fillOrigin 0 fills from the left, 1 from the right.
// Vertical: 0 from the bottom, 1 from the top.
// Radial: 360 degrees clockwise, starting at the top for 0 (1 right, 2 bottom, 3 left).
enum class FillMethod { None, Horizontal, Vertical, Radial };

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;  // window pixels, origin top-left
    Color color;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;
    float cornerRadius = 0;  // pixels, rounded corners
    Color outline = Color::Clear();
    float outlineWidth = 0;  // pixels, drawn inside the rect's edge
};

enum class TextAlign { Left, Center, Right };

// Laid out in its rect with the alignment, the cap height vertically centred.
// pixelSize is the font size (em) in window pixels, as CSS and most engines mean it.
struct UiText {
    float x = 0, y = 0, w = 0, h = 0;
    std::string text;
    float pixelSize = 32;
    Color color;
    TextAlign align = TextAlign::Center;
    bool shadow = false;
};

// Circle: filled disc inscribed in rect (coin icons etc.), with the rect's fill and outline.
struct UiCommand {
    enum Kind { Rect, Text, Circle } kind = Rect;
    UiRect rect;
    UiText text;
};

// A picture over the whole window (a video over the camera), drawn after the 3D scene and
// before the UI, scaled to cover the window and cropped to keep its aspect. rgba is
// width*height*4 bytes, rows top first, and must stay valid until the frame is drawn.
struct OverlayImage {
    const std::vector<uint8_t>* rgba = nullptr;
    int width = 0, height = 0;
    float alpha = 1;
    bool opaque = false;  // every pixel's alpha is 255 (a decoded video): at alpha 1 it hides the scene
};

struct RenderFrame {
    // UI coordinate space; it is scaled to the renderer's target if the sizes differ.
    int width = 540, height = 960;
    Mat4 view, proj;
    Vec3 cameraPosition;
    Vec3 cameraForward{0, 0, 1};
    Vec3 cameraUp{0, 1, 0};
    Vec3 lightDirection{-0.3f, -1, 0.6f};  // the direction the light travels
    Color lightColor{1, 1, 1, 1};
    Color ambient{0.45f, 0.45f, 0.5f, 1};
    Color clearTop, clearBottom;  // vertical background gradient
    std::vector<MeshInstance> meshes;
    std::vector<WorldText> texts;
    std::vector<Particle> particles;
    std::vector<OverlayImage> overlays;  // in order, over the scene
    std::vector<UiCommand> ui;  // drawn in order, on top
};

}  // namespace gc::render
