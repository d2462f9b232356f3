#pragma once
// Plays a video file as a sequence of RGBA frames for the intro and cut scenes. Frames are
// asked for by time; playing forward only decodes the frames in between, going back seeks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gc {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Starts loading what decoding needs (FFmpeg's libraries) on a thread of its own, for a
    // caller that knows a clip is coming and has other start-up work meanwhile; the first Open
    // waits for it if it has not finished. Nothing to do where decoding needs nothing loaded.
    static void Preload();

    // A missing, unreadable or non-video file fails with a message; nothing else happens.
    bool Open(const std::string& path, std::string* error);
    void Close();
    bool IsOpen() const;

    double Duration() const;  // seconds, 0 when closed
    double FrameRate() const;  // frames per second as the file states it, 0 when closed
    int Width() const;
    int Height() const;

    // The frame showing at `seconds` (the last one whose time is <= seconds; the first frame
    // before it starts, the last after it ends) as Width()*Height()*4 bytes, rows top first.
    bool FrameAt(double seconds, std::vector<uint8_t>& rgba);
    // Time of the frame FrameAt last returned.
    double FrameTime() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace gc
