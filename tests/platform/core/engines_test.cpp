// Two engines in one process: each one's handles, shared instances, settings, progression sink,
// component registry and listener volume belong to it alone, and a new engine starts clean.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/store/Progression.h"
#include "platform/store/StoredSettings.h"

namespace gc {
namespace {

class TeardownProbe : public Behaviour {
public:
    static constexpr const char* kTypeName = "TeardownProbe";
    Engine** seen = nullptr;
    void OnDestroyed() override { *seen = &Engine::Current(); }
};

TEST(Engines, AHandleKeptFromAnotherEngineReadsEmptyThere) {
    auto first = std::make_unique<Engine>();
    GameObject* inFirst = first->world().CreateObject("First");
    Ref<GameObject> kept = inFirst;
    Engine* seenAtTeardown = nullptr;
    inFirst->AddComponent<TeardownProbe>()->seen = &seenAtTeardown;

    Engine second;  // current now; its slots and generations start over
    GameObject* inSecond = second.world().CreateObject("Second");
    Ref<GameObject> other = inSecond;
    ASSERT_EQ(inSecond->GetHandle().slot, kept.GetHandle().slot);
    ASSERT_EQ(inSecond->GetHandle().gen, kept.GetHandle().gen);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(other.Get(), inSecond);
    EXPECT_EQ(second.world().objects().Get(kept.GetHandle()), nullptr);
    {
        Engine::Scope back(*first);
        EXPECT_EQ(kept.Get(), inFirst);
        EXPECT_EQ(other.Get(), nullptr);
    }
    EXPECT_EQ(&Engine::Current(), &second);

    // The older engine goes first: it tears down as itself and leaves the other current.
    Engine* firstAddress = first.get();
    first.reset();
    EXPECT_EQ(seenAtTeardown, firstAddress);
    EXPECT_EQ(&Engine::Current(), &second);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(other.Get(), inSecond);
}

TEST(Engines, AHandleFromAnEngineGoneReadsEmptyInTheNext) {
    Ref<GameObject> kept;
    {
        Engine gone;
        kept = gone.world().CreateObject("Old");
    }
    Engine next;
    GameObject* fresh = next.world().CreateObject("New");
    ASSERT_EQ(fresh->GetHandle().slot, kept.GetHandle().slot);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_FALSE(kept);
}

class Hub : public Behaviour {
public:
    static constexpr const char* kTypeName = "Hub";
    static inline Instance<Hub> instance;
    void OnCreate() override { instance = this; }
};

// What one engine was given, none of which the next one sees.
void Populate(Engine& engine, RecordingSink& sink) {
    engine.world().CreateObject("Hub")->AddComponent<Hub>();
    StoredSettings::SetInt("levelCount", 7);
    engine.SetService<ProgressionSink>(&sink);
    Progression::Record(ProgressionStatus::Start, "Level 7");
    ComponentRegistry::Register<Hub>();
    AudioListener::SetVolume(0);
}

TEST(Engines, EachStartsWithACleanWorldAndKeepsItsOwn) {
    RecordingSink firstSink, secondSink;
    auto first = std::make_unique<Engine>();
    Populate(*first, firstSink);
    Hub* firstHub = Hub::instance.Get();
    ASSERT_NE(firstHub, nullptr);

    auto second = std::make_unique<Engine>();
    EXPECT_EQ(Hub::instance.Get(), nullptr);
    EXPECT_FALSE(StoredSettings::HasKey("levelCount"));
    EXPECT_EQ(ComponentRegistry::Find("Hub"), nullptr);
    EXPECT_EQ(AudioListener::volume(), 1);
    Progression::Record(ProgressionStatus::Fail, "dropped: no sink here");
    EXPECT_EQ(firstSink.Events().size(), 1u);

    Populate(*second, secondSink);
    Hub* secondHub = Hub::instance.Get();
    EXPECT_NE(secondHub, firstHub);
    StoredSettings::SetInt("levelCount", 8);
    {
        Engine::Scope back(*first);
        EXPECT_EQ(Hub::instance.Get(), firstHub);
        EXPECT_EQ(StoredSettings::GetInt("levelCount"), 7);
        Progression::Record(ProgressionStatus::Complete, "Level 7");
    }
    EXPECT_EQ(firstSink.Events().size(), 2u);
    EXPECT_EQ(secondSink.Events().size(), 1u);

    // With the first gone, nothing of it shows through, and its instance reads empty in the next.
    first.reset();
    EXPECT_EQ(Hub::instance.Get(), secondHub);
    second.reset();
    Engine third;
    EXPECT_EQ(Hub::instance.Get(), nullptr);
    EXPECT_FALSE(Hub::instance);
    EXPECT_FALSE(StoredSettings::HasKey("levelCount"));
    EXPECT_EQ(ComponentRegistry::Find("Hub"), nullptr);
}

}  // namespace
}  // namespace gc
