#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetCatalog.h"
#include "platform/video/VideoDecoder.h"

namespace gc {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Fields(FieldVisitor& v) {
    v("clip", clip);
    v("playOnAwake", playOnAwake);
    v("loop", loop);
    v("targetCameraAlpha", targetCameraAlpha);
}

void VideoPlayer::OnActivated() {
    if (playOnAwake) Play();
    else Prepare();  // opening a clip reads and decodes its start: do it with the scene's load
}

std::string VideoPlayer::ClipPath() const {
    std::string dir = Engine::HasCurrent() ? AssetCatalog::Of(Engine::Current()).assetDir : std::string();
    if (dir.empty()) dir = GATECRASH_ASSET_DIR;
    return dir + "/clips/" + clip;
}

void VideoPlayer::Play() {
    started_ = true;
    startTime_ = Engine::HasCurrent() ? Engine::Current().time().time : 0;
    hasPicture_ = false;
    decodedFrame_ = -1;
    Prepare();
}

void VideoPlayer::Prepare() {
    if (clip.empty()) return;
    const std::string path = ClipPath();
    if (decoder_ && openedPath_ == path) return;  // already open: FrameAt seeks back by itself
    if (!decoder_) decoder_ = std::make_unique<VideoDecoder>();
    openedPath_ = path;
    std::string error;
    if (!decoder_->Open(path, &error)) Log::Error(error);
}

void VideoPlayer::Stop() {
    started_ = false;
    hasPicture_ = false;
}

double VideoPlayer::SinceStart() const {
    if (!started_ || !Engine::HasCurrent()) return 0;
    return std::max(0.0, Engine::Current().time().time - startTime_);
}

double VideoPlayer::clipLength() const { return decoder_ && decoder_->IsOpen() ? decoder_->Duration() : 0; }

bool VideoPlayer::isPlaying() const {
    if (!started_) return false;
    const double length = clipLength();
    return loop || length <= 0 || SinceStart() < length;
}

double VideoPlayer::time() const {
    const double t = SinceStart(), length = clipLength();
    if (length <= 0) return t;
    return loop ? std::fmod(t, length) : std::min(t, length);
}

const std::vector<uint8_t>* VideoPlayer::FrameForDrawing(int& width, int& height) {
    if (!started_ || !decoder_ || !decoder_->IsOpen()) return nullptr;
    const long long frame = Engine::HasCurrent() ? Engine::Current().time().frameCount : 0;
    // A finished clip keeps its last picture; a playing one decodes once per frame.
    if ((isPlaying() || !hasPicture_) && frame != decodedFrame_) {
        decodedFrame_ = frame;
        ++decodes_;
        if (decoder_->FrameAt(time(), rgba_)) hasPicture_ = true;
    }
    if (!hasPicture_) return nullptr;
    width = decoder_->Width();
    height = decoder_->Height();
    return &rgba_;
}

}  // namespace gc
