#pragma once
// Shows the stored level number on a UI label whenever its object is shown (the win card's
// "LEVEL 7"), so a panel that appears at the end of a level names the level it ends.
#include <string>

#include "game/state/stored_progress.h"
#include "platform/core/Engine.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/UiText.h"

namespace game {

class LevelLabel : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "LevelLabel";
    std::string prefix = "LEVEL ";

    void Fields(gc::FieldVisitor& v) override { v("prefix", prefix); }
    void OnActivated() override {
        if (auto* label = GetComponent<gc::UiText>())
            label->text = prefix + std::to_string(game::StoredInt(key::kLevelCount));
    }
};

}  // namespace game
