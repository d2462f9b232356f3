#pragma once
// Writes an MP4 clip from RGBA pictures and stereo float sound. Open does everything that can
// fail up front (file, container, codecs), so a bad path or a codec that will not open is known
// before the first picture; the encoding itself runs on a thread of its own behind a bounded
// queue, so the frame loop only hands pictures over.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gc {

struct VideoEncoderSettings {
    std::string path;
    int width = 540;  // the clip's size; pictures of another size are scaled to it
    int height = 960;
    int fps = 30;
    int soundRate = 0;  // samples per second of the stereo sound; 0: a clip without sound
    // Mpeg4 picks MPEG-4 Part 2 even when H.264 is available.
    enum class Codec { Best, Mpeg4 } codec = Codec::Best;
    // Windowed runs must not stall the game: with the queue full a picture is dropped and the
    // previous one shown again in its place. Headless runs wait instead.
    bool dropWhenBehind = false;
    // Slower and smaller: for clips that ship with the game rather than a run's recording. A
    // compact clip keeps its index up front; any other is written in fragments, so a clip cut
    // short (a full disk, a file-size limit, a killed process) plays up to its last fragment.
    bool compact = false;
};

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();  // closes, ignoring errors
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // One line in *error on failure; nothing is left behind on disk then. The clip is written
    // to a new file of its own beside the path, which takes the path at Publish (or at a
    // successful Close): whatever stood at the path stays until then.
    bool Open(const VideoEncoderSettings& settings, std::string* error);
    bool IsOpen() const;
    // Moves the clip being written to its path; from then on it grows there.
    bool Publish(std::string* error);
    // Closes and removes the clip if it was never published (a run refused after Open).
    void Discard();
    // The next picture of the clip: w*h*4 bytes, rows top first.
    void AddPicture(std::vector<uint8_t> rgba, int w, int h);
    // The previous picture again (the game drew nothing new in that slot).
    void RepeatPicture();
    // Interleaved L/R samples at the settings' sound rate; ignored in a clip without sound.
    void AddSound(const float* stereo, int frames);
    // Finishes the file. False with one line when anything failed while encoding or writing;
    // a published clip stays then with what was written, an unpublished one is removed.
    bool Close(std::string* error);

    const char* codecName() const;  // "h264" or "mpeg4" once open
    int droppedPictures() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace gc
