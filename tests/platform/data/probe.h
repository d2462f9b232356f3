/*
 * Gives scene-file tests two components whose members can be loaded, dumped and compared. Each
 * Fields method ties a member to the name a file uses for it, so a new member also needs a line
 * there to take part. RegisterProbes must run before a file naming either type is loaded, since an
 * unregistered type is refused.
 */
#pragma once
// Test components with a field of every kind the files know.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"

namespace gc::test {

class Target : public Component {
public:
    static constexpr const char* kTypeName = "Target";
    int hp = 3;
    void Fields(FieldVisitor& v) override { v("hp", hp); }
};

enum class Mode { Idle, Run, Jump };
enum Layer { kLayerA = 1, kLayerB = 2, kLayerC = 4 };

class Probe : public Behaviour {
public:
    static constexpr const char* kTypeName = "Probe";
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    Vec2 size;
    Vec3 offset;
    Quat turn;
    Color tint;
    Mode mode = Mode::Idle;
    int layers = 0;  // a flag set
    Ref<GameObject> buddy;
    Ref<Target> target;
    std::vector<int> numbers;
    std::vector<Ref<GameObject>> group;
    Ref<GameObject> spawn;  // a template
    int untouched = 42;

    void Fields(FieldVisitor& v) override {
        // The numbers repeat the implicit values of Mode, so reordering that enum without this
        // table would give names the wrong value.
        static const EnumNames modes{{{"Idle", 0}, {"Run", 1}, {"Jump", 2}}};
        static const EnumNames layerNames{{{"A", kLayerA}, {"B", kLayerB}, {"C", kLayerC}}};
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("precise", precise);
        v("label", label);
        v("size", size);
        v("offset", offset);
        v("turn", turn);
        v("tint", tint);
        v.Enum("mode", mode, modes);
        v.Enum("layers", layers, layerNames);
        v("buddy", buddy);
        v("target", target);
        v("numbers", numbers);
        v("group", group);
        // Read from {"template": "Coin"}, whereas buddy takes an object path.
        v.Asset("spawn", spawn);
        v("untouched", untouched);
    }
};

inline void RegisterProbes() {
    ComponentRegistry::Register<Target>();
    ComponentRegistry::Register<Probe>();
}

}  // namespace gc::test
