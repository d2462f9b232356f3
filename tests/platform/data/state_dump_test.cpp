// The state dump of a tiny scene, against a dump checked in beside this file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/Data.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Animator.h"
#include "platform/scene/MeshRenderer.h"

namespace gc {
namespace {
using nlohmann::json;

class Tracker : public Behaviour {
public:
    static constexpr const char* kTypeName = "Tracker";
    float speed = 0;
    Ref<GameObject> target;
    void Fields(FieldVisitor& v) override {
        v("speed", speed);
        v("target", target);
    }
    void OnFirstFrame() override { StartSequence(Idle()); }
    Sequence Idle() {
        for (;;) co_await NextFrame();
    }
};

TEST(StateDump, MatchesTheCheckedInDumpOfATinyScene) {
    Engine engine;
    ComponentRegistry::Register<Tracker>();
    Log::Clear();
    std::string err;
    ASSERT_TRUE(LoadSceneText(engine, R"({"objects": [
        {"name": "Player", "tag": "Player", "position": [1, 2, 3],
         "components": [{"type": "Tracker", "speed": 0.1, "target": "Crate[1]"}],
         "children": [{"name": "Gun", "active": false, "position": [0, 1, 0], "scale": [2, 2, 2]}]},
        {"name": "Crate"},
        {"name": "Crate", "position": [0, 0, 5]}]})", "tiny.json", &err)) << err;
    engine.Frame(1.0f / 60);
    Log::Write("hello from the test");

    json dump = DumpState(engine);
    std::ifstream in(GATECRASH_SOURCE_DIR "/tests/platform/data/tiny_scene_dump.json");
    ASSERT_TRUE(in);
    json expected = json::parse(in);
    EXPECT_EQ(dump, expected) << dump.dump(2);

    // 0.1f is written in its shortest form and reads back as the same float.
    std::string text = dump.dump();
    EXPECT_NE(text.find("\"speed\":0.1,"), std::string::npos) << text;
    float back = static_cast<float>(json::parse(text)["objects"][0]["components"][0]["fields"]["speed"].get<double>());
    EXPECT_EQ(std::memcmp(&back, &engine.world().FindObject("Player")->GetComponent<Tracker>()->speed, sizeof back), 0);

    // Let the scheduler drop the stopped sequence before the engine goes.
    engine.world().FindObject("Player")->GetComponent<Tracker>()->StopAllSequences();
    engine.Frame(1.0f / 60);
}

}  // namespace
}  // namespace gc

namespace gc {
namespace {

// What is not a field but is seen from outside: velocities, animator parameters, the colour of
// every material slot, the listener's volume.
TEST(StateDump, ShowsVelocitiesAnimatorParametersSlotColoursAndTheListenerVolume) {
    Engine engine;
    GameObject* o = engine.world().CreateObject("Block");
    auto* rb = o->AddComponent<RigidBody>();
    rb->SetVelocity({1.5f, -2, 0});
    rb->SetAngularVelocity({0, 0, 3});
    auto* animator = o->AddComponent<Animator>();
    animator->SetBool("Input0", false);
    animator->SetBool("Input1", true);
    auto* r = o->AddComponent<MeshRenderer>();
    r->materials = {"A", "B"};  // no such shared assets: white until written
    r->SetColor(1, Color::Red());
    AudioListener::SetVolume(0);

    const json dump = DumpState(engine);
    EXPECT_EQ(dump["listenerVolume"], 0.0);
    const json& comps = dump["objects"][0]["components"];
    EXPECT_EQ(comps[0]["state"], json::parse(R"({"velocity": [1.5, -2.0, 0.0], "angularVelocity": [0.0, 0.0, 3.0]})"));
    EXPECT_EQ(comps[1]["state"], json::parse(R"({"parameters": {"Input0": false, "Input1": true}})"));
    EXPECT_EQ(comps[2]["state"], json::parse(R"({"colors": [[1.0, 1.0, 1.0, 1.0], [1.0, 0.0, 0.0, 1.0]]})"));
    // State is not a field: the fields still read back as scene data.
    EXPECT_FALSE(comps[0]["fields"].contains("velocity"));
}

}  // namespace
}  // namespace gc
