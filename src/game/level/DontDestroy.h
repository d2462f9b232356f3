#pragma once
// Keeps the listed objects alive, with their state, through every later scene load. An object
// that is not a root keeps its whole root tree with it.
#include <vector>

#include "platform/core/Engine.h"

namespace game {

class DontDestroy : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "DontDestroy";

    std::vector<gc::Ref<gc::GameObject>> dontDestroyObjects;

    void Fields(gc::FieldVisitor& v) override { v("dontDestroyObjects", dontDestroyObjects); }
    void OnFirstFrame() override {
        for (const auto& object : dontDestroyObjects) gc::Engine::Current().world().KeepAcrossLoads(object.Get());
    }
};

}  // namespace game
