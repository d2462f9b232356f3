/*
 * Decides what each material slot of a renderer shows: its own copy if there is one, else the
 * shared asset found by name, else null, which GetColor() turns into white. Names are looked up in
 * the library on each call, so an asset loaded later is picked up without rebinding. own_ uses the
 * same indices as `materials` but grows only when material() makes a copy, so it may be shorter
 * and hold nulls.
 */
#include "platform/scene/MeshRenderer.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/MaterialLibrary.h"

namespace gc {

namespace {
const EnumNames kMeshKinds{{{"Box", 0}, {"Sphere", 1}, {"Cylinder", 2}, {"Quad", 3}}};

std::string Where(const MeshRenderer& r) { return r.gameObject() ? r.gameObject()->Path() : std::string("?"); }
}  // namespace

void MeshRenderer::Fields(FieldVisitor& v) {
    v.Enum("mesh", mesh, kMeshKinds);
    v("materials", materials);
    v("drawSlot", drawSlot);
}

Material* MeshRenderer::sharedMaterial(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(materials.size())) return nullptr;
    MaterialLibrary* lib = MaterialLibrary::Find();
    return lib ? lib->Get(materials[static_cast<size_t>(slot)]) : nullptr;
}

void MeshRenderer::SetSharedMaterial(int slot, const std::string& name) {
    if (slot < 0) return;
    // Naming slot 2 of a renderer without names leaves slots 0 and 1 with empty names and raises
    // slotCount() from 1 to 3.
    if (static_cast<size_t>(slot) >= materials.size()) materials.resize(static_cast<size_t>(slot) + 1);
    materials[static_cast<size_t>(slot)] = name;
    // DrawMaterial() prefers an own copy, so one left here would hide the new asset. References
    // from material() to this slot end here.
    if (static_cast<size_t>(slot) < own_.size()) own_[static_cast<size_t>(slot)].reset();
}

bool MeshRenderer::HasOwnMaterial(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < own_.size() && own_[static_cast<size_t>(slot)];
}

Material& MeshRenderer::material(int slot) {
    if (!HasSlot(slot))
        throw std::out_of_range(Where(*this) + ": no material slot " + std::to_string(slot) + " (it has " +
                                std::to_string(slotCount()) + ")");
    auto i = static_cast<size_t>(slot);
    if (own_.size() <= i) own_.resize(i + 1);
    if (!own_[i]) {
        if (const Material* shared = sharedMaterial(slot)) {
            own_[i] = std::make_unique<Material>(*shared);
        } else {
            own_[i] = std::make_unique<Material>();
            // With no asset to copy, the default material still takes the slot's name, so an
            // unknown "Glow" becomes "Glow (Instance)".
            if (i < materials.size()) own_[i]->name = materials[i];
        }
        own_[i]->name += " (Instance)";
    }
    return *own_[i];
}

const Material* MeshRenderer::DrawMaterial(int slot) const {
    if (HasOwnMaterial(slot)) return own_[static_cast<size_t>(slot)].get();
    return sharedMaterial(slot);
}

Color MeshRenderer::GetColor(int slot) const {
    const Material* m = HasSlot(slot) ? DrawMaterial(slot) : nullptr;
    return m ? m->color : Color::White();
}

void MeshRenderer::SetColor(int slot, Color c) {
    if (!HasSlot(slot)) {
        Log::Error(Where(*this) + ": no material slot " + std::to_string(slot) + " to colour");
        return;
    }
    material(slot).color = c;
}

}  // namespace gc
