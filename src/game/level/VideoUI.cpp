#include "game/level/VideoUI.h"

#include <memory>

#include "game/state/vocabulary.h"
#include "platform/tween/Tween.h"

namespace game {

void VideoUI::Bind(gc::Bindings& b) {
    b.Op("FadeOutStartVideo", &VideoUI::FadeOutStartVideo);
    b.Op("LoadGameScene", &VideoUI::LoadGameScene);
    b.Op("CheckForAppTracking", &VideoUI::CheckForAppTracking);
    b.Op("AppTrackingCallback", &VideoUI::AppTrackingCallback);
}

void VideoUI::OnFirstFrame() {
    // Without a player there is nothing to watch, but the way into the game must stay open.
    if (gc::VideoPlayer* player = videoPlayer.Get()) player->Play();
    CallLater(seq::kFadeOutStartVideo, kFadeDelay);
}

void VideoUI::FadeOutStartVideo() {
    // The game scene is built over the fade, so the frame it comes in only switches to it.
    gc::Engine::Current().scenes().Prepare(scene::kGame);
    auto videoTransparency = std::make_shared<float>(1.0f);
    gc::Tween::Value([videoTransparency] { return *videoTransparency; },
                     [videoTransparency](float v) { *videoTransparency = v; }, 0.0f, kFadeSeconds)
        .OnUpdate([this, videoTransparency] {
            if (gc::VideoPlayer* player = videoPlayer.Get()) player->targetCameraAlpha = *videoTransparency;
        })
        .OnComplete([this] { LoadGameScene(); })
        .Target(*gameObject());
}

void VideoUI::LoadGameScene() { gc::Engine::Current().scenes().Load(scene::kGame); }

void VideoUI::CheckForAppTracking() { LoadGameScene(); }

void VideoUI::AppTrackingCallback(int) { LoadGameScene(); }

}  // namespace game
