#pragma once
// Plays a clip from assets/clips over the camera image. The clock is game time since Play, so
// a paused game pauses the clip too. The file is opened the first time anything needs it (a
// picture, its length, whether it still plays) and a picture is decoded only when the renderer
// asks for one, at most once per frame: a run that draws nothing never loads the video
// libraries. targetCameraAlpha is the opacity of the clip over the camera image, for fades. A
// clip that ends without looping leaves its last picture in view until Stop or deactivation and
// lets its decoder go; a clip that cannot be opened logs once and shows nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gc {

class VideoDecoder;

class VideoPlayer : public Component {
public:
    static constexpr const char* kTypeName = "VideoPlayer";

    std::string clip;              // asset name under assets/clips, e.g. "intro.mp4"
    bool playOnAwake = true;       // plays when its object becomes active
    bool loop = false;
    float targetCameraAlpha = 1;   // 0..1

    VideoPlayer();
    ~VideoPlayer() override;
    void Fields(FieldVisitor& v) override;
    void OnActivated() override;
    void OnDeactivated() override { Stop(); }

    // Starts the clip from its beginning (again, if it was playing).
    void Play();
    // Makes the clip the one to open when it is first needed, without playing it.
    void Prepare();
    void Stop();
    // Playing and, unless looping, not yet past the clip's end.
    bool isPlaying() const;
    // Seconds into the clip: game time since Play, wrapped when looping, held at the end.
    double time() const;
    double clipLength() const;  // 0 until a clip has been opened

    // The picture for the current time, RGBA rows top first; nullptr when nothing is in view.
    const std::vector<uint8_t>* FrameForDrawing(int& width, int& height);
    int decodeCount() const { return decodes_; }

private:
    double SinceStart() const;
    std::string ClipPath() const;
    void OpenIfDue() const;

    // Opened lazily by the const queries too.
    mutable std::unique_ptr<VideoDecoder> decoder_;
    mutable std::string pendingPath_;  // to open when next needed
    mutable std::string openedPath_;
    mutable bool failed_ = false;  // openedPath_ would not open
    mutable double length_ = 0;  // kept after the decoder is let go at the end
    bool started_ = false;   // Play was called and Stop was not
    double startTime_ = 0;
    std::vector<uint8_t> rgba_;
    bool hasPicture_ = false;
    int width_ = 0, height_ = 0;  // of rgba_
    long long decodedFrame_ = -1;
    int decodes_ = 0;
};

}  // namespace gc
