// Shared material assets and the per-renderer copies scripts write.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/MaterialLibrary.h"
#include "platform/scene/MeshRenderer.h"

namespace gc {
namespace {

// The library is built on the engine, so the engine must be declared first; it is then also
// destroyed last.
struct MaterialFixture : ::testing::Test {
    Engine engine;
    MaterialLibrary library{engine};
};

TEST_F(MaterialFixture, LoadsNamedMaterialsAndSkipsBadEntries) {
    Log::Clear();
    // Two of the five entries are malformed, one by a five-digit colour and one by not being an
    // object. The load still succeeds and keeps the other three.
    ASSERT_TRUE(library.LoadJson(R"({
        "VehicleBody": {"color": "#ff7043"},
        "Glow": {"color": [1, 0.5, 0, 0.25], "emissive": 0.8},
        "Plain": {},
        "Broken": {"color": "#12345"},
        "AlsoBroken": 7
    })"));
    EXPECT_EQ(library.size(), 3u);
    ASSERT_NE(library.Get("VehicleBody"), nullptr);
    EXPECT_EQ(library.Get("VehicleBody")->color, Color::Hex(0xff7043));
    // The fourth number of an array colour is alpha.
    EXPECT_EQ(library.Get("Glow")->color, Color(1, 0.5f, 0, 0.25f));
    EXPECT_FLOAT_EQ(library.Get("Glow")->emissive, 0.8f);
    EXPECT_EQ(library.Get("Plain")->color, Color::White());
    EXPECT_EQ(library.Get("Broken"), nullptr);
    // One line for each rejected entry; the log was cleared before the load so that nothing else
    // is counted.
    EXPECT_EQ(Log::Lines().size(), 2u);
    // A top level that is not an object fails the whole load, unlike a single bad entry.
    EXPECT_FALSE(library.LoadJson("[1, 2]"));
    // An asset reference reaches it through the engine's handles.
    Ref<Material> ref = library.Get("Glow");
    EXPECT_EQ(ref.Get(), library.Get("Glow"));
}

TEST_F(MaterialFixture, TheProjectMaterialFileLoads) {
    std::string error;
    ASSERT_TRUE(library.LoadFile(std::string(GATECRASH_ASSET_DIR) + "/materials.json", &error)) << error;
    // The project's file has to keep a material of this name, or this test fails.
    EXPECT_NE(library.Get("VehicleBody"), nullptr);
    EXPECT_FALSE(library.LoadFile("no/such/materials.json", &error));
}

TEST_F(MaterialFixture, OwnCopiesNeverChangeTheSharedAsset) {
    library.Add("Body", Color::Hex(0x2196f3));
    library.Add("Trim", Color::Black());
    GameObject* a = engine.world().CreateObject("A");
    GameObject* b = engine.world().CreateObject("B");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    // Slots hold material names that are looked up in the library. Body sits at index 3, after
    // three Trims, so code that ignored the slot index would pick the wrong asset.
    ra->materials = rb->materials = {"Trim", "Trim", "Trim", "Body"};

    EXPECT_FALSE(ra->HasOwnMaterial(3));
    EXPECT_EQ(ra->DrawMaterial(3), library.Get("Body"));
    // The first write gives this slot its own copy. Until then DrawMaterial hands out the shared
    // asset itself, and writing to that would recolour b as well.
    ra->SetColor(3, Color::Red());
    EXPECT_TRUE(ra->HasOwnMaterial(3));
    EXPECT_EQ(ra->GetColor(3), Color::Red());
    EXPECT_EQ(library.Get("Body")->color, Color::Hex(0x2196f3));
    EXPECT_EQ(rb->GetColor(3), Color::Hex(0x2196f3));
    // The copy is made once and then kept; restoring from the asset is a plain write.
    Material& own = ra->material(3);
    EXPECT_EQ(&own, &ra->material(3));
    EXPECT_NE(own.GetHandle(), library.Get("Body")->GetHandle());
    ra->SetColor(3, library.Get("Body")->color);
    EXPECT_EQ(ra->GetColor(3), rb->GetColor(3));
    // The shared asset changing shows on renderers without their own copy only.
    library.Get("Trim")->color = Color::White();
    // Slot 0 of b was never written, so it still reads the asset live and turns from black to
    // white.
    EXPECT_EQ(rb->GetColor(0), Color::White());

    EXPECT_TRUE(ra->HasSlot(3));
    EXPECT_FALSE(ra->HasSlot(4));
    EXPECT_FALSE(ra->HasSlot(-1));
    // The valid slots are 0 to 3. Past them material() throws, as it has no object to return a
    // reference to, while SetColor logs one line and GetColor falls back to white.
    EXPECT_THROW(ra->material(4), std::out_of_range);
    Log::Clear();
    ra->SetColor(4, Color::Red());
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(ra->GetColor(4), Color::White());
}

TEST_F(MaterialFixture, RendererWithoutNamedMaterialsHasOneWhiteSlot) {
    auto* r = engine.world().CreateObject("Plain")->AddComponent<MeshRenderer>();
    r->materials = {};
    EXPECT_EQ(r->slotCount(), 1);
    EXPECT_EQ(r->GetColor(0), Color::White());
    // The white above is a fallback, not a material: drawing code gets null here and must cope
    // with it until the slot is written.
    EXPECT_EQ(r->DrawMaterial(), nullptr);
    // Asking for the material creates the slot's own copy, which DrawMaterial returns from then
    // on.
    r->material(0).color = Color::Black();
    EXPECT_EQ(r->DrawMaterial()->color, Color::Black());
    // Re-pointing a slot at another asset drops its own copy.
    library.Add("Block", Color::Hex(0x42a5f5));
    r->SetSharedMaterial(0, "Block");
    // If the black copy survived the change of asset, it would hide Block's colour here.
    EXPECT_EQ(r->GetColor(0), Color::Hex(0x42a5f5));
}

}  // namespace
}  // namespace gc
