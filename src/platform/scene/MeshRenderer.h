#pragma once
// Draws a generated primitive at its object's transform. Its materials are per slot: `materials`
// names shared assets of the MaterialLibrary, one per slot (a renderer naming none has one slot
// with the default white material). material(slot) gives the renderer's own copy of a slot, made
// from the shared asset on first access, so writing it never changes the asset or any other
// renderer. The primitive is coloured by the material of `drawSlot`; the other slots are kept for
// scripts that address them by index. A clone starts with the shared materials again: own copies
// are run-time state, not fields.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Material.h"

namespace gc {

// Unit box (-0.5..0.5), sphere of radius 0.5, cylinder of radius 0.5 and height 1 along y,
// quad 1x1 in the x-y plane facing -z.
enum class MeshKind { Box, Sphere, Cylinder, Quad };

class MeshRenderer : public Component {
public:
    static constexpr const char* kTypeName = "MeshRenderer";

    MeshKind mesh = MeshKind::Box;
    std::vector<std::string> materials;  // shared material names, by slot
    int drawSlot = 0;

    void Fields(FieldVisitor& v) override;

    int slotCount() const { return materials.empty() ? 1 : static_cast<int>(materials.size()); }
    bool HasSlot(int slot) const { return slot >= 0 && slot < slotCount(); }
    // The shared asset of a slot; null when the slot names none or an unknown one.
    Material* sharedMaterial(int slot) const;
    // Points the slot at another shared asset and drops its own copy.
    void SetSharedMaterial(int slot, const std::string& name);
    // The renderer's own copy of a slot (made on first access). Throws std::out_of_range for a
    // slot it does not have.
    Material& material(int slot);
    bool HasOwnMaterial(int slot) const;
    // The colour the slot shows: its own copy's, else the shared asset's, else white.
    Color GetColor(int slot) const;
    // Writes the slot's own copy; a slot it does not have logs one line and changes nothing.
    void SetColor(int slot, Color c);

    // For the renderer: what a slot looks like now (own copy, else shared, else null = white).
    const Material* DrawMaterial(int slot) const;
    const Material* DrawMaterial() const { return DrawMaterial(HasSlot(drawSlot) ? drawSlot : 0); }

private:
    std::vector<std::unique_ptr<Material>> own_;
};

}  // namespace gc
