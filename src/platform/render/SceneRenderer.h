#pragma once
// Turns the live scene into a RenderFrame: the main camera and its background, every active
// mesh renderer, world label and particle, the pictures of playing videos over them, and the UI
// in draw order on top.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/render/RenderFrame.h"

namespace gc {

class MaterialLibrary;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    // Loads the shared materials (assetDir/materials.json) and gives pixel-art cells their look.
    void Install(Engine& engine, const std::string& assetDir);
    // Builds the frame for a target of width x height pixels.
    void Build(Engine& engine, int width, int height);
    const render::RenderFrame& frame() const { return frame_; }
    // High contrast: world labels (pop-ups, block numbers, gates) drawn opaque inside a dark
    // outline, readable on any road colour; UI texts get their shadow. The current engine's.
    static void SetHighContrast(bool on);

private:
    struct WorldOf;
    void Walk(GameObject& o, const WorldOf* parent);
    // What the walk draws of a component, by its class: found by dynamic_cast once per class.
    enum class DrawKind : uint8_t { None, Mesh, Label, Particles, Video };
    DrawKind KindOf(Component& c);
    std::unordered_map<const ComponentType*, DrawKind> kinds_;
    void BuildUi(Engine& engine, float scaleX, float scaleY);
    render::RenderFrame frame_;
    bool highContrast_ = false;  // the engine's, as this frame is built
    std::unique_ptr<MaterialLibrary> materials_;
};

}  // namespace gc
