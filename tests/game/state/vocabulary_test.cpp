// Clone names as the engine makes them match the names the level set-up compares.
#include <gtest/gtest.h>

#include <string>

#include "game/state/vocabulary.h"
#include "platform/core/Engine.h"

namespace game {
namespace {

TEST(Vocabulary, PixelObjectClonesCarryTheComparedNames) {
    gc::Engine engine;
    struct Case {
        const char* templateName;
        std::string_view cloneName;
    };
    for (Case c : {Case{"DordeBolunen", clone::kDordeBolunen},
                   Case{"Ik\xEF\xBF\xBDyeBolunen", clone::kIkiyeBolunen},
                   Case{"Bolunemeyen", clone::kBolunemeyen}}) {
        gc::GameObject* t = engine.world().CreateTemplate(c.templateName);
        gc::GameObject* o = engine.world().Clone(*t, {0, 0, 0});
        EXPECT_EQ(o->name(), c.cloneName) << c.templateName;
    }
}

}  // namespace
}  // namespace game
