#pragma once
// A small scene kit for physics tests: an engine with a world, shapes, and recording scripts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace gc::physics_test {

struct Entry {
    std::string other;
    Collider* collider;
    long long step;
};

// Records every trigger entry and stay its object receives.
class TriggerLog : public Behaviour {
public:
    static constexpr const char* kTypeName = "TriggerLog";
    std::vector<Entry> entries, stays;
    std::function<void(Collider&)> onEntry, onStay;
    void OnTriggerEntry(Collider& other) override {
        entries.push_back({other.gameObject()->name(), &other, Engine::Current().time().physicsStepCount});
        if (onEntry) onEntry(other);
    }
    void OnTriggerStay(Collider& other) override {
        stays.push_back({other.gameObject()->name(), &other, Engine::Current().time().physicsStepCount});
        if (onStay) onStay(other);
    }
};

// Moves its object by a fixed velocity in every physics step, as a bullet script would.
class Mover : public Behaviour {
public:
    static constexpr const char* kTypeName = "Mover";
    Vec3 velocity;
    void OnPhysicsStep() override { transform()->TranslateWorld(velocity * Time::fixedDeltaTime()); }
};

// Adds an engine component to a live object. The engine creates run-time additions at once
// only for scripts; others start with the object's next activation, so switch it off and on.
template <class T>
T* AddLive(GameObject* o) {
    T* c = o->AddComponent<T>();
    if (o->activeSelf()) {
        o->SetActive(false);
        o->SetActive(true);
    }
    return c;
}

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    PhysicsWorld world{engine};

    GameObject* Box(const char* name, Vec3 position, Vec3 size, bool trigger, Transform* parent = nullptr) {
        GameObject* o = engine.world().CreateObject(name, parent);
        if (parent) o->transform().SetLocalPosition(position);
        else o->transform().SetPosition(position);
        auto* c = AddLive<BoxCollider>(o);
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    GameObject* Sphere(const char* name, Vec3 position, float radius, bool trigger) {
        GameObject* o = engine.world().CreateObject(name);
        o->transform().SetPosition(position);
        auto* c = AddLive<SphereCollider>(o);
        c->radius = radius;
        c->isTrigger = trigger;
        return o;
    }
    static TriggerLog* Log(GameObject* o) { return o->AddComponent<TriggerLog>(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 50);  // one 0.02 s physics step each
    }
};

}  // namespace gc::physics_test
