/*
 * Decodes a clip with FFmpeg and hands out the frame due at a given time as tightly packed RGBA.
 * Open builds a complete State and installs it only when every step has succeeded. FrameAt then
 * moves between two frames, the one showing and one decoded ahead, rewinding when time goes back,
 * and converts the showing one. Av() works only after LoadAv has succeeded, so a State must not be
 * created before that.
 */
#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/video/AvLibs.h"

namespace gc {
namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

struct VideoDecoder::State {
    std::string path;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;  // the frame on screen
    AVFrame* ahead = nullptr;    // decoded but not yet due
    SwsContext* sws = nullptr;
    AVFrame* rgba = nullptr;  // scaler output, padded
    int stream = -1;
    double timeBase = 0;
    int64_t startPts = 0;
    double duration = 0;
    double frameRate = 0;
    bool hasCurrent = false;
    bool hasAhead = false;
    bool flushed = false;  // the decoder was told the input ended
    bool drained = false;  // and it has given back everything

    ~State() {
        // These calls accept null, so a State given up halfway through Open is released the same
        // way as a full one.
        Av().sws_freeContext(sws);
        Av().av_frame_free(&rgba);
        Av().av_frame_free(&current);
        Av().av_frame_free(&ahead);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&codec);
        Av().avformat_close_input(&format);
    }

    double Seconds(const AVFrame* f) const {
        // Times count from the stream's start: with a time base of 1/90000, startPts 9000 and pts
        // 99000, the result is 1 second. A frame without any timestamp counts as time 0.
        int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (pts == AV_NOPTS_VALUE) return 0;
        return static_cast<double>(pts - startPts) * timeBase;
    }

    // Next frame from the decoder into `into`; false at the end of the stream or on an error.
    bool Decode(AVFrame* into) {
        // Asks for a frame first and feeds one more packet only when the decoder wants input,
        // since one packet need not yield exactly one frame.
        while (!drained) {
            int r = Av().avcodec_receive_frame(codec, into);
            if (r == 0) return true;
            if (r == AVERROR_EOF) {
                drained = true;
                break;
            }
            if (r != AVERROR(EAGAIN)) {
                drained = true;
                break;
            }
            // No input is left to give, so a request for more has to end the loop or it would spin
            // forever.
            if (flushed) {
                drained = true;
                break;
            }
            r = Av().av_read_frame(format, packet);
            if (r < 0) {
                // A null packet tells the decoder that the input is over, so it releases the
                // frames it still holds back. A read error is handled like the end of the file.
                Av().avcodec_send_packet(codec, nullptr);
                flushed = true;
                continue;
            }
            if (packet->stream_index == stream) Av().avcodec_send_packet(codec, packet);  // a bad packet is skipped
            // Packets of other streams hold a reference too, so each one read is released here,
            // used or not.
            Av().av_packet_unref(packet);
        }
        return false;
    }

    bool Rewind(double seconds) {
        // The backward flag lands on a key frame at or before the target where it can; FrameAt
        // decodes on from there to the exact frame. If that seek fails, the start of the stream is
        // tried.
        int64_t target = startPts + static_cast<int64_t>(std::max(0.0, seconds) / timeBase);
        hasCurrent = hasAhead = flushed = drained = false;
        if (Av().av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            Av().av_seek_frame(format, stream, startPts, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Drops frames buffered from before the seek and lets a decoder that had reached the end
        // accept packets again.
        Av().avcodec_flush_buffers(codec);
        return true;
    }
};

void VideoDecoder::Preload() {
    try {
        // Being static, the thread starts once however often this is called. If starting it
        // throws, the static stays uninitialised and a later call tries again.
        static std::thread loading([] { LoadAv(nullptr); });
        // Declared after `loading`, so it is destroyed first at exit and joins the thread;
        // destroying a thread that is still joinable would terminate the program.
        static struct Join {
            ~Join() {
                if (loading.joinable()) loading.join();
            }
        } join;
    } catch (const std::system_error&) {
        // No thread: the first Open loads them.
    }
}

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string* error) {
    Close();
    if (!LoadAv(error)) return false;
    Av().av_log_set_level(AV_LOG_FATAL);  // failures are reported through `error`, not stderr noise
    // Held locally until the end, so an early return frees whatever was opened and leaves the
    // decoder closed.
    auto s = std::make_unique<State>();
    s->path = path;
    int r = Av().avformat_open_input(&s->format, path.c_str(), nullptr, nullptr);
    if (r < 0) return Fail(error, "video: cannot open " + path + ": " + AvError(r));
    r = Av().avformat_find_stream_info(s->format, nullptr);
    if (r < 0) return Fail(error, "video: cannot read " + path + ": " + AvError(r));
    const AVCodec* decoder = nullptr;
    s->stream = Av().av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) return Fail(error, "video: no playable video stream in " + path);
    AVStream* st = s->format->streams[s->stream];
    s->codec = Av().avcodec_alloc_context3(decoder);
    if (!s->codec || Av().avcodec_parameters_to_context(s->codec, st->codecpar) < 0)
        return Fail(error, "video: cannot set up the decoder for " + path);
    r = Av().avcodec_open2(s->codec, decoder, nullptr);
    if (r < 0) return Fail(error, "video: cannot open the decoder for " + path + ": " + AvError(r));
    if (s->codec->width <= 0 || s->codec->height <= 0) return Fail(error, "video: no picture size in " + path);

    s->timeBase = av_q2d(st->time_base);
    if (s->timeBase <= 0) return Fail(error, "video: bad time base in " + path);
    s->startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // The stream's duration is in its own time base, the container's in AV_TIME_BASE units. With
    // neither known, the duration stays 0.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        s->duration = static_cast<double>(st->duration) * s->timeBase;
    else if (s->format->duration != AV_NOPTS_VALUE && s->format->duration > 0)
        s->duration = static_cast<double>(s->format->duration) / AV_TIME_BASE;
    // The average rate is preferred, with r_frame_rate as the fallback; without either the rate
    // stays 0.
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0) s->frameRate = av_q2d(st->avg_frame_rate);
    else if (st->r_frame_rate.num > 0 && st->r_frame_rate.den > 0) s->frameRate = av_q2d(st->r_frame_rate);
    s->packet = Av().av_packet_alloc();
    s->current = Av().av_frame_alloc();
    s->ahead = Av().av_frame_alloc();
    if (!s->packet || !s->current || !s->ahead) return Fail(error, "video: out of memory");
    s_ = std::move(s);
    return true;
}

void VideoDecoder::Close() { s_.reset(); }
bool VideoDecoder::IsOpen() const { return s_ != nullptr; }
double VideoDecoder::Duration() const { return s_ ? s_->duration : 0; }
double VideoDecoder::FrameRate() const { return s_ ? s_->frameRate : 0; }
int VideoDecoder::Width() const { return s_ ? s_->codec->width : 0; }
int VideoDecoder::Height() const { return s_ ? s_->codec->height : 0; }
double VideoDecoder::FrameTime() const { return s_ && s_->hasCurrent ? s_->Seconds(s_->current) : 0; }

bool VideoDecoder::FrameAt(double seconds, std::vector<uint8_t>& rgba) {
    if (!s_) return false;
    State& s = *s_;
    // Only a time before the showing frame needs a seek; the same or a later time is reached by
    // decoding forward.
    if (s.hasCurrent && seconds < s.Seconds(s.current)) {
        if (!s.Rewind(seconds)) {
            // The container would not seek: start over from the top.
            std::string path = s.path;
            // The path is copied because Open closes first, which destroys the State that owns the
            // original. If reopening fails, the decoder stays closed.
            if (!Open(path, nullptr)) return false;
        }
    }
    // Open may have replaced the State, so `s` may dangle and must not be used from here on.
    State& st = *s_;
    if (st.hasAhead && st.Seconds(st.ahead) <= seconds) {
        std::swap(st.current, st.ahead);
        st.hasCurrent = true;
        st.hasAhead = false;
    }
    // Decode forward until a frame is due later than `seconds`; that one waits in `ahead`.
    // (avcodec_receive_frame unreferences its target first, so the old frame is let go there.)
    while (!st.hasAhead && st.Decode(st.ahead)) {
        // The first frame is taken even when it is not yet due, so there is something to show.
        // With frames at 0, 0.04 and 0.08, asking for 0.05 leaves 0.04 in `current` and 0.08 in
        // `ahead`; asking for 0.06 next decodes nothing.
        if (!st.hasCurrent || st.Seconds(st.ahead) <= seconds) {
            std::swap(st.current, st.ahead);
            st.hasCurrent = true;
        } else {
            st.hasAhead = true;
        }
    }
    // Past the end the loop decodes nothing more and the last frame stays in `current`, so this
    // fails only if no frame was ever decoded.
    if (!st.hasCurrent) return false;

    const AVFrame* f = st.current;
    const int w = st.codec->width, h = st.codec->height;
    // The context is reused while the source size and format stay the same. The output keeps the
    // codec's size even if a frame's own size differs.
    st.sws = Av().sws_getCachedContext(st.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                  AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!st.sws) return false;
    // swscale's SIMD paths write past the end of a row when the width is not a multiple of
    // 16, so it scales into a padded buffer of its own and the rows are copied out.
    if (!st.rgba) {
        st.rgba = Av().av_frame_alloc();
        if (!st.rgba) return false;
        st.rgba->format = AV_PIX_FMT_RGBA;
        st.rgba->width = w;
        st.rgba->height = h;
        if (Av().av_frame_get_buffer(st.rgba, 64) < 0) {
            // Freed so that the next call allocates afresh instead of finding a frame without a
            // buffer.
            Av().av_frame_free(&st.rgba);
            return false;
        }
    }
    Av().sws_scale(st.sws, f->data, f->linesize, 0, f->height, st.rgba->data, st.rgba->linesize);
    const size_t row = static_cast<size_t>(w) * 4;
    rgba.resize(row * h);
    // Copied row by row because linesize may be larger than the packed row, which is 400 bytes for
    // a width of 100.
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba.data() + row * y, st.rgba->data[0] + static_cast<ptrdiff_t>(st.rgba->linesize[0]) * y, row);
    return true;
}

}  // namespace gc
