// The browser build records no clips: it has no FFmpeg, and --record-video is a desktop tool.
#include "platform/video/VideoEncoder.h"

namespace gc {

struct VideoEncoder::State {};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const VideoEncoderSettings&, std::string* error) {
    if (error) *error = "video recording is not available in the browser build";
    return false;
}

bool VideoEncoder::IsOpen() const { return false; }
bool VideoEncoder::Publish(std::string*) { return true; }
void VideoEncoder::Discard() {}
void VideoEncoder::AddPicture(std::vector<uint8_t>, int, int) {}
void VideoEncoder::RepeatPicture() {}
void VideoEncoder::AddSound(const float*, int) {}
bool VideoEncoder::Close(std::string*) { return true; }
const char* VideoEncoder::codecName() const { return ""; }
int VideoEncoder::droppedPictures() const { return 0; }

}  // namespace gc
