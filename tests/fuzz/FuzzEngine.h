#pragma once
// An engine set up the way the game reads its files: every component and script class
// registered, the project's assets installed, and every template and resource of assets/
// already loaded, so what a fuzzed file adds (or leaves behind) shows in the object count.
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "app/AppRuntime.h"
#include "game/Scripts.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/SceneFile.h"

namespace gc::fuzz {

class FuzzEngine {
public:
    FuzzEngine() {
        Log::SetEcho(false);
        Reset();
    }
    Engine& engine() { return *engine_; }
    size_t live() const { return engine_->world().objects().LiveCount(); }

    // A fresh engine, after a file was accepted and left its objects.
    void Reset() {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        RegisterEngineComponents();
        game::RegisterScripts();
        std::string err;
        Check(InstallAssets(*engine_, GATECRASH_ASSET_DIR, &err), "assets: " + err);
        for (const char* kind : {"templates", "resources"}) {
            std::error_code ec;
            for (auto& e : std::filesystem::directory_iterator(std::string(GATECRASH_ASSET_DIR) + "/" + kind, ec)) {
                if (e.path().extension() != ".json") continue;
                std::string name = e.path().stem().string();
                if (kind[0] == 't') engine_->world().LoadTemplate(name);
                else engine_->world().LoadResource(name);
            }
        }
        Log::Clear();
    }

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace gc::fuzz
