#pragma once
// A surface look: a colour and how much it glows. Shared materials are assets owned by the
// MaterialLibrary (scripts refer to them with Ref<Material> asset fields); a renderer's own
// copies (MeshRenderer::material) are plain values that belong to the renderer.
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace gc {

class Material : public Object {
public:
    static constexpr const char* kTypeName = "Material";

    std::string name;
    Color color = Color::White();
    float emissive = 0;  // 0 lit by the scene light, 1 fully self-lit

    Material() = default;
    Material(std::string name_, Color color_, float emissive_ = 0)
        : name(std::move(name_)), color(color_), emissive(emissive_) {}
    // A copy is a new material: it never takes over the original's handle.
    Material(const Material& o) : Object(), name(o.name), color(o.color), emissive(o.emissive) {}
    Material& operator=(const Material& o) {
        name = o.name;
        color = o.color;
        emissive = o.emissive;
        return *this;
    }
};

}  // namespace gc
