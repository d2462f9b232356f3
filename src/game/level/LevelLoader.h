#pragma once
// Loads the game scene in the background behind a fill bar. The bar follows the load's progress,
// which reaches 0.9 while the scene is being prepared, so 0.9 already shows a full bar.
#include "platform/core/Engine.h"
#include "platform/ui/UiImage.h"

namespace game {

class LevelLoader : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "LevelLoader";
    static constexpr float kPreparedProgress = 0.9f;  // load progress that fills the bar

    gc::Ref<gc::GameObject> LoadingScreen;  // the loading screen; the scene shows it
    gc::Ref<gc::UiImage> FillBar;           // load progress, 0 to 1

    void Fields(gc::FieldVisitor& v) override {
        v("LoadingScreen", LoadingScreen);
        v("FillBar", FillBar);
    }
    void Bind(gc::Bindings& b) override { b.Seq("LoadSceneAsync", &LevelLoader::LoadSceneAsync); }
    void OnFrame() override;

    gc::Sequence LoadSceneAsync();
    // The bar's fill for a load progress.
    static float FillFor(float progress);

private:
    bool started_ = false;  // the load is asked for once, on the first per-frame step
};

}  // namespace game
