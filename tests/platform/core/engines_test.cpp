// Two engines in one process: each one's handles resolve only in its own world.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"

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
    GameObject* inFirst = first->CreateObject("First");
    Ref<GameObject> kept = inFirst;
    Engine* seenAtTeardown = nullptr;
    inFirst->AddComponent<TeardownProbe>()->seen = &seenAtTeardown;

    Engine second;  // current now; its slots and generations start over
    GameObject* inSecond = second.CreateObject("Second");
    Ref<GameObject> other = inSecond;
    ASSERT_EQ(inSecond->GetHandle().slot, kept.GetHandle().slot);
    ASSERT_EQ(inSecond->GetHandle().gen, kept.GetHandle().gen);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(other.Get(), inSecond);
    EXPECT_EQ(second.objects().Get(kept.GetHandle()), nullptr);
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
        kept = gone.CreateObject("Old");
    }
    Engine next;
    GameObject* fresh = next.CreateObject("New");
    ASSERT_EQ(fresh->GetHandle().slot, kept.GetHandle().slot);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace gc
