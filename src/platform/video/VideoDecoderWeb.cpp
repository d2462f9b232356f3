// The browser's own <video> element decodes the clip (the page has H.264; FFmpeg stays on the
// desktop). Each asked-for frame is drawn into a 2D canvas and copied out as RGBA, so the
// renderer uploads it into its WebGL texture exactly as on the desktop. The element plays on its
// own clock and is pulled back to the game's time when they drift apart (a paused game, a hidden
// tab). Without a page (node) the clip opens but shows nothing.
#include <emscripten.h>

#include <fstream>

#include "platform/video/VideoDecoder.h"

namespace {

EM_JS(int, gc_video_open, (const char* path), {
    const name = UTF8ToString(path);
    if (typeof document === 'undefined') return 0;
    const v = document.createElement('video');
    v.muted = true;
    v.playsInline = true;
    v.preload = 'auto';
    const url = URL.createObjectURL(new Blob([FS.readFile(name)], {type: 'video/mp4'}));
    v.src = url;
    const canvas = document.createElement('canvas');
    Module.gcVideos = Module.gcVideos || [null];
    Module.gcVideos.push({v, url, canvas, ctx: canvas.getContext('2d', {willReadFrequently: true})});
    return Module.gcVideos.length - 1;
});

EM_JS(void, gc_video_close, (int id), {
    const e = Module.gcVideos && Module.gcVideos[id];
    if (!e) return;
    // The element lets go of the clip first: revoked while it still loads (the intro skipped at
    // once), it would go on fetching a blob URL that is gone and log the failure.
    e.v.pause();
    e.v.removeAttribute('src');
    e.v.load();
    URL.revokeObjectURL(e.url);
    Module.gcVideos[id] = null;
});

EM_JS(double, gc_video_duration, (int id), {
    const e = Module.gcVideos && Module.gcVideos[id];
    return e && isFinite(e.v.duration) ? e.v.duration : 0;
});

EM_JS(int, gc_video_size, (int id, int which), {
    const e = Module.gcVideos && Module.gcVideos[id];
    if (!e) return 0;
    return which ? e.v.videoHeight : e.v.videoWidth;
});

// Copies the picture at `seconds` into dst (w*h*4 bytes); 0 while nothing can be shown yet.
EM_JS(int, gc_video_frame, (int id, double seconds, unsigned char* dst, int w, int h), {
    const e = Module.gcVideos && Module.gcVideos[id];
    if (!e || e.v.readyState < 2 || !w || !h) return 0;
    const v = e.v;
    const end = isFinite(v.duration) ? v.duration : 0;
    const want = Math.min(seconds, end);
    if (Math.abs(v.currentTime - want) > 0.25) v.currentTime = want;
    if (v.paused && want < end) v.play().catch(() => {});
    if (e.canvas.width !== w || e.canvas.height !== h) { e.canvas.width = w; e.canvas.height = h; }
    e.ctx.drawImage(v, 0, 0, w, h);
    HEAPU8.set(e.ctx.getImageData(0, 0, w, h).data, dst);
    return 1;
});

}  // namespace

namespace gc {

struct VideoDecoder::State {
    int id = 0;  // 0: opened without a page
    double frameTime = 0;
};

void VideoDecoder::Preload() {}  // the browser's decoder is always there

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() { Close(); }

bool VideoDecoder::Open(const std::string& path, std::string* error) {
    Close();
    if (!std::ifstream(path).good()) {
        if (error) *error = "video: cannot open " + path + ": No such file or directory";
        return false;
    }
    s_ = std::make_unique<State>();
    s_->id = gc_video_open(path.c_str());
    return true;
}

void VideoDecoder::Close() {
    if (s_ && s_->id) gc_video_close(s_->id);
    s_.reset();
}

bool VideoDecoder::IsOpen() const { return s_ != nullptr; }
double VideoDecoder::Duration() const { return s_ && s_->id ? gc_video_duration(s_->id) : 0; }
int VideoDecoder::Width() const { return s_ && s_->id ? gc_video_size(s_->id, 0) : 0; }
int VideoDecoder::Height() const { return s_ && s_->id ? gc_video_size(s_->id, 1) : 0; }

bool VideoDecoder::FrameAt(double seconds, std::vector<uint8_t>& rgba) {
    if (!s_ || !s_->id) return false;
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return false;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    if (!gc_video_frame(s_->id, seconds, rgba.data(), w, h)) return false;
    s_->frameTime = seconds;
    return true;
}

double VideoDecoder::FrameTime() const { return s_ ? s_->frameTime : 0; }

}  // namespace gc
