// High contrast: a world label is drawn opaque inside a dark outline, whatever its own colour
// and shadow; off, it is drawn as it stands.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/TextLabel3D.h"

namespace gc {
namespace {

TEST(HighContrast, WorldLabelsGetAnOpaqueOutline) {
    Engine engine;
    auto* label = engine.world().CreateObject("PopUp")->AddComponent<TextLabel3D>();
    label->text = "+2";
    label->color = {1, 0.8f, 0, 0.5f};
    label->shadow = {0, 0, 0, 0.4f};
    SceneRenderer scene;
    for (bool on : {false, true}) {
        SceneRenderer::SetHighContrast(on);
        scene.Build(engine, 540, 960);
        const auto& texts = scene.frame().texts;
        ASSERT_EQ(texts.size(), on ? 6u : 2u) << "the text and its shadow, or five outline copies under it";
        EXPECT_EQ(texts.back().color.a, on ? 1.f : 0.5f);
        for (size_t i = 0; i + 1 < texts.size(); ++i) EXPECT_EQ(texts[i].color.a, on ? 1.f : 0.4f);
    }
}

}  // namespace
}  // namespace gc
