// The win card names the level it ends, read when the card is shown.
#include <gtest/gtest.h>

#include "game/level/LevelLabel.h"
#include "platform/store/StoredSettings.h"

namespace game {
namespace {

TEST(LevelLabel, ShowsTheStoredLevelEachTimeItsObjectIsShown) {
    gc::Engine engine;
    gc::GameObject* panel = engine.world().CreateObject("Panel");
    panel->SetActive(false);
    gc::GameObject* o = engine.world().CreateObject("Level", &panel->transform());
    auto* text = o->AddComponent<gc::UiText>();
    o->AddComponent<LevelLabel>();
    gc::StoredSettings::SetInt(key::kLevelCount, 4);
    panel->SetActive(true);
    EXPECT_EQ(text->text, "LEVEL 4");
    panel->SetActive(false);
    gc::StoredSettings::SetInt(key::kLevelCount, 5);
    panel->SetActive(true);
    EXPECT_EQ(text->text, "LEVEL 5");
}

}  // namespace
}  // namespace game
