/*
 * Maps game time since Play to a picture of the clip. Play and Prepare only check that the file is
 * there and leave its path in pendingPath_; the first query that needs the length or a picture
 * goes through OpenIfDue, which opens the decoder. FrameForDrawing then asks it for the picture at
 * time() and keeps the pixels and their size, so they can be shown again without decoding.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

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
    else Prepare();
}

std::string VideoPlayer::ClipPath() const {
    std::string dir = Engine::HasCurrent() ? AssetCatalog::Of(Engine::Current()).assetDir : std::string();
    if (dir.empty()) dir = GATECRASH_ASSET_DIR;
    return dir + "/clips/" + clip;
}

void VideoPlayer::Play() {
    started_ = true;
    startTime_ = Engine::HasCurrent() ? Engine::Current().time().time : 0;
    // Hides the picture of an earlier run; the -1 below lets a new one be decoded even in a frame
    // that already had a decode.
    hasPicture_ = false;
    decodedFrame_ = -1;
    Prepare();
}

void VideoPlayer::Prepare() {
    if (clip.empty()) return;
    std::string path = ClipPath();
    // A path that failed is not tried or logged again while clip still names it.
    if (failed_ && openedPath_ == path) return;
    // A file that is not there is reported now, as opening would; opening waits until needed.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        pendingPath_ = std::move(path);
        return;
    }
    Log::Error("video: cannot open " + path + ": " + std::strerror(errno));
    openedPath_ = std::move(path);
    failed_ = true;
    length_ = 0;
    if (decoder_) decoder_->Close();
}

void VideoPlayer::OpenIfDue() const {
    if (pendingPath_.empty()) return;
    const std::string path = std::move(pendingPath_);
    // A moved-from string need not be empty, and an empty one is what marks nothing as pending.
    pendingPath_.clear();
    // Already open: FrameAt seeks back by itself. A clip that would not open is not tried again.
    if (openedPath_ == path && (failed_ || (decoder_ && decoder_->IsOpen()))) return;
    if (!decoder_) decoder_ = std::make_unique<VideoDecoder>();
    openedPath_ = path;
    std::string error;
    failed_ = !decoder_->Open(path, &error);
    length_ = failed_ ? 0 : decoder_->Duration();
    if (failed_) Log::Error(error);
}

void VideoPlayer::Stop() {
    started_ = false;
    hasPicture_ = false;
}

double VideoPlayer::SinceStart() const {
    if (!started_ || !Engine::HasCurrent()) return 0;
    return std::max(0.0, Engine::Current().time().time - startTime_);
}

double VideoPlayer::clipLength() const {
    OpenIfDue();
    return length_;
}

bool VideoPlayer::isPlaying() const {
    if (!started_) return false;
    const double length = clipLength();
    // A length of 0 means the end is unknown, so the clip counts as playing until Stop.
    return loop || length <= 0 || SinceStart() < length;
}

double VideoPlayer::time() const {
    const double t = SinceStart(), length = clipLength();
    if (length <= 0) return t;
    // With a length of 4 and 10 seconds since Play, a looping clip is at 2 and any other stays at
    // 4.
    return loop ? std::fmod(t, length) : std::min(t, length);
}

const std::vector<uint8_t>* VideoPlayer::FrameForDrawing(int& width, int& height) {
    if (!started_) return nullptr;
    OpenIfDue();
    if (!decoder_ || (!decoder_->IsOpen() && !hasPicture_)) return nullptr;
    const long long frame = Engine::HasCurrent() ? Engine::Current().time().frameCount : 0;
    // A finished clip keeps its last picture; a playing one decodes once per frame.
    if ((isPlaying() || !hasPicture_) && frame != decodedFrame_ && decoder_->IsOpen()) {
        // Set before the decode, so a failed one is not repeated within the same frame.
        decodedFrame_ = frame;
        ++decodes_;
        if (decoder_->FrameAt(time(), rgba_)) {
            hasPicture_ = true;
            width_ = decoder_->Width();
            height_ = decoder_->Height();
        }
        // Its last picture is in rgba_: the decoder's buffers (and FFmpeg's pool) can go.
        if (hasPicture_ && !isPlaying()) decoder_->Close();
    }
    if (!hasPicture_) return nullptr;
    width = width_;
    height = height_;
    return &rgba_;
}

}  // namespace gc
