#pragma once
// The start-up scene: plays the intro video over the camera at full opacity, fades it out and
// then loads the game scene.
#include "platform/core/Engine.h"
#include "platform/video/VideoPlayer.h"

namespace game {

class VideoUI : public gc::Behaviour {
public:
    static constexpr const char* kTypeName = "VideoUI";
    static constexpr float kFadeDelay = 3.5f;    // seconds of full opacity
    static constexpr float kFadeSeconds = 2.0f;  // then to transparent

    gc::Ref<gc::VideoPlayer> videoPlayer;

    void Fields(gc::FieldVisitor& v) override { v("videoPlayer", videoPlayer); }
    void Bind(gc::Bindings& b) override;
    void OnFirstFrame() override;

    void FadeOutStartVideo();
    void LoadGameScene();
    void CheckForAppTracking();
    void AppTrackingCallback(int status);
};

}  // namespace game
