/*
 * Encodes pictures and sound into an MP4 through FFmpeg on a worker thread. Open sets up codecs,
 * part file and header on the caller's thread and then starts the worker; after that the caller's
 * methods only push items, which Run takes in order and turns into timed frames and packets. The
 * queue, its counters and the drop count are shared under one mutex, while the FFmpeg objects
 * belong to the worker until Close joins it. The clip grows in a part file beside the target and
 * is renamed onto it by Publish, either on request or from a Close without failures.
 */
#include "platform/video/VideoEncoder.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/video/AvLibs.h"

namespace gc {
namespace {

// Pictures waiting for the encoder: at most 8, and at most 64 MiB of them (one at least): at
// 540x960 each is 2 MB, at 1080x1920 8 MB.
constexpr size_t kQueuedPictures = 8;
constexpr size_t kQueuedBytes = 64u << 20;

// A new file of our own beside `path` (never one that was there), or "" with errno set.
std::string CreateBeside(const std::string& path) {
    // For a path "clip.mp4" in process 1234 the first name tried is "clip.mp4.1234-0.part".
    // Staying in the same folder keeps the later rename within one file system.
    for (int i = 0; i < 100; ++i) {
        const std::string name = path + "." + std::to_string(getpid()) + "-" + std::to_string(i) + ".part";
        // O_EXCL makes the open fail if the name exists, so the file is certain to be new. The
        // descriptor only claims the name; Open opens it again through FFmpeg.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        // Only a taken name is worth another number. Any other error, such as a missing folder,
        // would repeat, and errno is left for Open's message.
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

// One step for the worker. The picture fields matter only for Picture and the samples only for
// Sound; the callers brace-initialise it, so the order of the fields counts.
struct Item {
    enum class Kind { Picture, Repeat, Sound, End } kind;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::vector<float> sound;
};

}  // namespace

// Everything one open clip owns. It is created only after LoadAv has succeeded, because its
// destructor already calls Av().
struct VideoEncoder::State {
    VideoEncoderSettings settings;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;  // the last picture, yuv420p
    AVFrame* rgba = nullptr;     // the incoming picture, padded for swscale
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    // The two counters are the clip's clocks: times come from how many pictures and samples were
    // encoded, not from when they arrived.
    int64_t nextPicture = 0;  // in 1/fps
    int64_t nextSample = 0;   // in 1/soundRate
    bool havePicture = false;
    std::vector<float> pendingSound;  // interleaved, less than one encoder frame
    // Written by the worker without a lock; Close reads it only after the join.
    std::string error;                // the first failure on the encoder thread
    bool headerWritten = false;

    std::mutex mutex;
    std::condition_variable wake, room;
    std::deque<Item> queue;
    size_t queuedPictures = 0;
    size_t queuedBytes = 0;
    // This, published and discard are used by the caller's thread alone, so the mutex does not
    // cover them.
    std::string written;   // the file being written: the part file, or the path once published
    bool published = false;
    bool discard = false;  // closed for a refused run: an unpublished clip goes
    int dropped = 0;
    std::thread worker;

    // Also cleans up after an Open that failed halfway: the pointers start as null, which FFmpeg's
    // free functions accept. The worker must have been joined before this runs.
    ~State() {
        Av().sws_freeContext(sws);
        Av().av_frame_free(&picture);
        Av().av_frame_free(&rgba);
        Av().av_frame_free(&soundFrame);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&video);
        Av().avcodec_free_context(&audio);
        if (format) {
            // Finish normally closes the file and leaves pb null; this covers the ways out that
            // did not get that far. The context does not close pb itself, so it goes first.
            if (format->pb) Av().avio_closep(&format->pb);
            Av().avformat_free_context(format);
        }
    }

    // Later failures are usually consequences of the first, so only the first message is kept.
    void Fail(const std::string& what) {
        if (error.empty()) error = what;
    }

    // Sends a frame (nullptr: flush) and writes every packet the codec gives back.
    void Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        // After a failure nothing more goes to the codecs, but the worker keeps emptying the
        // queue.
        if (!error.empty()) return;
        int r = Av().avcodec_send_frame(codec, frame);
        if (r < 0) return Fail(std::string("video: encoding failed: ") + AvError(r));
        while ((r = Av().avcodec_receive_packet(codec, packet)) == 0) {
            // The codec counts in its own time base, the muxer in the one it settled on at the
            // header. With 1/30 and 1/15360, picture 3 becomes 3 * 15360 / 30 = 1536.
            Av().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = Av().av_interleaved_write_frame(format, packet);  // takes the packet's data
            if (r < 0) return Fail("video: cannot write " + settings.path + ": " + AvError(r));
        }
        // EAGAIN means the codec wants more input before it gives another packet, EOF that a flush
        // is complete. Both are the normal end of the loop.
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) Fail(std::string("video: encoding failed: ") + AvError(r));
    }

    void Picture(const Item& item) {
        // The frame is kept between pictures and replaced only when the incoming size changes.
        if (!rgba || rgba->width != item.w || rgba->height != item.h) {
            Av().av_frame_free(&rgba);
            rgba = Av().av_frame_alloc();
            if (!rgba) return Fail("video: out of memory");
            rgba->format = AV_PIX_FMT_RGBA;
            rgba->width = item.w;
            rgba->height = item.h;
            if (Av().av_frame_get_buffer(rgba, 64) < 0) {
                Av().av_frame_free(&rgba);  // so the next picture tries again instead of writing nowhere
                return Fail("video: out of memory");
            }
        }
        // Copied row by row because the frame's rows may be padded: linesize can exceed w * 4,
        // while the incoming bytes are packed tight.
        const size_t row = static_cast<size_t>(item.w) * 4;
        for (int y = 0; y < item.h; ++y)
            std::memcpy(rgba->data[0] + static_cast<ptrdiff_t>(rgba->linesize[0]) * y, item.rgba.data() + row * y, row);
        // Hands back the same context while the sizes stay equal and builds a new one when they
        // change, so the result must replace the old pointer.
        sws = Av().sws_getCachedContext(sws, item.w, item.h, AV_PIX_FMT_RGBA, video->width, video->height,
                                   AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!sws) return Fail("video: cannot convert pictures");
        // The codec may still hold the previous picture; writing goes to a fresh buffer then.
        if (Av().av_frame_make_writable(picture) < 0) return Fail("video: out of memory");
        Av().sws_scale(sws, rgba->data, rgba->linesize, 0, item.h, picture->data, picture->linesize);
        havePicture = true;
        EncodePicture();
    }

    // Also serves Repeat: the last converted picture is sent again with the next time. Each call
    // fills one slot, so at 30 fps the picture numbered 45 shows at 1.5 s.
    void EncodePicture() {
        if (!havePicture) return;  // nothing to repeat yet
        picture->pts = nextPicture++;
        Encode(video, videoStream, picture);
    }

    // Takes the first `frames` stereo samples off pendingSound. There must be that many, and no
    // more than the codec's frame size, for which soundFrame was allocated.
    void EncodeSound(int frames) {
        const int channels = 2;
        // Set before the frame is made writable: if the codec still holds the buffer, the new one
        // is sized from this count.
        soundFrame->nb_samples = frames;
        if (Av().av_frame_make_writable(soundFrame) < 0) return Fail("video: out of memory");
        // The encoder takes planar floats, one array per channel, so the L/R pairs are split here.
        auto* left = reinterpret_cast<float*>(soundFrame->data[0]);
        auto* right = reinterpret_cast<float*>(soundFrame->data[1]);
        for (int i = 0; i < frames; ++i) {
            left[i] = pendingSound[static_cast<size_t>(i) * channels];
            right[i] = pendingSound[static_cast<size_t>(i) * channels + 1];
        }
        pendingSound.erase(pendingSound.begin(), pendingSound.begin() + static_cast<ptrdiff_t>(frames) * channels);
        soundFrame->pts = nextSample;
        nextSample += frames;
        Encode(audio, audioStream, soundFrame);
    }

    // Cuts sound of any length into the codec's fixed frames. With a frame size of 1024, 1600
    // samples give one frame and leave 576; 1600 more make 2176, so two frames go out and 128
    // wait.
    void Sound(const Item& item) {
        pendingSound.insert(pendingSound.end(), item.sound.begin(), item.sound.end());
        const int size = audio->frame_size;
        while (static_cast<int>(pendingSound.size() / 2) >= size) EncodeSound(size);
    }

    // Runs on the worker as its last step. Both codecs are flushed before the trailer, since they
    // may still hold packets that belong in the file.
    void Finish() {
        if (audio) {
            // The tail: a short last frame where the codec takes one, else padded with silence.
            int left = static_cast<int>(pendingSound.size() / 2);
            if (left > 0) {
                if (!(audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) {
                    // The size counts floats, two per stereo sample; the added ones are zero,
                    // which is silence.
                    pendingSound.resize(static_cast<size_t>(audio->frame_size) * 2, 0.f);
                    left = audio->frame_size;
                }
                EncodeSound(left);
            }
            Encode(audio, audioStream, nullptr);
        }
        Encode(video, videoStream, nullptr);
        // A trailer is valid only after a header was written.
        if (headerWritten) {
            int r = Av().av_write_trailer(format);
            if (r < 0) Fail("video: cannot finish " + settings.path + ": " + AvError(r));
        }
        // Closing writes out what is still buffered, so a full disk may show up only here.
        int r = Av().avio_closep(&format->pb);
        if (r < 0) Fail("video: cannot write " + settings.path + ": " + AvError(r));
    }

    // Keeps taking items after a failure: a caller waiting for room still wakes, and End is still
    // reached, without which Close's join would hang.
    void Run() {
        for (;;) {
            Item item;
            {
                // The lock covers only taking the item out. Encoding happens outside it, so the
                // caller can go on queueing meanwhile.
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !queue.empty(); });
                item = std::move(queue.front());
                queue.pop_front();
                if (item.kind == Item::Kind::Picture) {
                    --queuedPictures;
                    // Must take off exactly what Push added; moving the item keeps the vector's
                    // size.
                    queuedBytes -= item.rgba.size();
                }
            }
            room.notify_one();
            switch (item.kind) {
            case Item::Kind::Picture: Picture(item); break;
            case Item::Kind::Repeat: EncodePicture(); break;
            case Item::Kind::Sound:
                if (audio) Sound(item);
                break;
            case Item::Kind::End: Finish(); return;
            }
        }
    }

    // Never waits: only pictures count towards the limits, and AddPicture checks those beforehand.
    // Sound, repeats and End always get in.
    void Push(Item item) {
        {
            std::lock_guard lock(mutex);
            if (item.kind == Item::Kind::Picture) {
                ++queuedPictures;
                queuedBytes += item.rgba.size();
            }
            queue.push_back(std::move(item));
        }
        wake.notify_one();
    }

    // Call with the mutex held. At 2160x3840 a picture is 33,177,600 bytes: two fit in the
    // 67,108,864 allowed and a third waits. An empty queue takes a picture of any size, or an
    // oversized one would wait forever.
    bool Full(size_t bytes) const {
        return queuedPictures >= kQueuedPictures || (queuedPictures > 0 && queuedBytes + bytes > kQueuedBytes);
    }

    // Needs the format context, whose flags decide where the codec headers go, and must run before
    // the header is written.
    bool OpenVideo(std::string* err) {
        const AVCodec* codec = nullptr;
        if (settings.codec == VideoEncoderSettings::Codec::Best) codec = Av().avcodec_find_encoder_by_name("libx264");
        if (!codec) codec = Av().avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec) return Bad(err, "video: no H.264 or MPEG-4 encoder in this FFmpeg build");
        video = Av().avcodec_alloc_context3(codec);
        if (!video) return Bad(err, "video: out of memory");
        video->width = settings.width;
        video->height = settings.height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = AVRational{1, settings.fps};
        video->framerate = AVRational{settings.fps, 1};
        // A key frame at least every two seconds, 60 pictures at 30 fps. Fragments start at key
        // frames, so this also bounds how much a cut-short clip loses.
        video->gop_size = settings.fps * 2;
        // Four threads keep well ahead of 30 fps at 540x960; x264's default of 1.5 per core
        // costs memory and crowds the game's own threads on a big machine.
        video->thread_count = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
        // MP4 stores the codec's headers once for the stream, not in each key frame. The codec has
        // to know this before it is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (codec->id == AV_CODEC_ID_H264) {
            // For x264 a higher crf means a smaller file and lower quality; the slower preset wins
            // some of that back with more encoding time.
            Av().av_opt_set(video->priv_data, "preset", settings.compact ? "slow" : "faster", 0);
            Av().av_opt_set(video->priv_data, "crf", settings.compact ? "32" : "24", 0);
        } else {
            // Fixed-quantiser mode: global_quality then rules instead of a bit rate, and a larger
            // value again means smaller and coarser.
            video->flags |= AV_CODEC_FLAG_QSCALE;
            video->global_quality = FF_QP2LAMBDA * (settings.compact ? 6 : 4);
        }
        int r = Av().avcodec_open2(video, codec, nullptr);
        if (r < 0)
            return Bad(err, std::string("video: cannot open the ") + codec->name + " encoder at " +
                                std::to_string(settings.width) + "x" + std::to_string(settings.height) + ", " +
                                std::to_string(settings.fps) + " fps: " + AvError(r));
        videoStream = Av().avformat_new_stream(format, nullptr);
        if (!videoStream || Av().avcodec_parameters_from_context(videoStream->codecpar, video) < 0)
            return Bad(err, "video: cannot add the picture stream");
        // Only a wish: the muxer may choose another time base at the header, which is why Encode
        // rescales.
        videoStream->time_base = video->time_base;
        videoStream->avg_frame_rate = video->framerate;
        picture = Av().av_frame_alloc();
        if (!picture) return Bad(err, "video: out of memory");
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = settings.width;
        picture->height = settings.height;
        if (Av().av_frame_get_buffer(picture, 64) < 0) return Bad(err, "video: out of memory");
        return true;
    }

    bool OpenAudio(std::string* err) {
        const AVCodec* codec = Av().avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return Bad(err, "video: no AAC encoder in this FFmpeg build");
        audio = Av().avcodec_alloc_context3(codec);
        if (!audio) return Bad(err, "video: out of memory");
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = settings.soundRate;
        Av().av_channel_layout_default(&audio->ch_layout, 2);
        audio->bit_rate = 96000;
        audio->time_base = AVRational{1, settings.soundRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int r = Av().avcodec_open2(audio, codec, nullptr);
        if (r < 0) return Bad(err, "video: cannot open the AAC encoder: " + AvError(r));
        audioStream = Av().avformat_new_stream(format, nullptr);
        if (!audioStream || Av().avcodec_parameters_from_context(audioStream->codecpar, audio) < 0)
            return Bad(err, "video: cannot add the sound stream");
        audioStream->time_base = audio->time_base;
        soundFrame = Av().av_frame_alloc();
        if (!soundFrame) return Bad(err, "video: out of memory");
        soundFrame->format = AV_SAMPLE_FMT_FLTP;
        soundFrame->sample_rate = settings.soundRate;
        // The frame size is known only once the codec is open, so this frame is allocated last.
        soundFrame->nb_samples = audio->frame_size;
        if (Av().av_channel_layout_copy(&soundFrame->ch_layout, &audio->ch_layout) < 0 ||
            Av().av_frame_get_buffer(soundFrame, 0) < 0)
            return Bad(err, "video: out of memory");
        return true;
    }

    // Lets a failing step set its message and return false in one statement; err may be null.
    static bool Bad(std::string* err, std::string message) {
        if (err) *err = std::move(message);
        return false;
    }
};

// Defined here, where State is complete, because the unique_ptr member needs its destructor.
VideoEncoder::VideoEncoder() = default;

VideoEncoder::~VideoEncoder() { Close(nullptr); }  // an unpublished clip is published if whole

bool VideoEncoder::Open(const VideoEncoderSettings& settings, std::string* error) {
    // A clip still open is finished first, and published if nothing failed.
    Close(nullptr);
    if (!LoadAv(error)) return false;
    Av().av_log_set_level(AV_LOG_FATAL);  // failures come back as one line, not codec chatter
    // The state stays local until everything has worked. An early return frees it and leaves the
    // encoder closed.
    auto s = std::make_unique<State>();
    s->settings = settings;
    if (settings.width < 16 || settings.height < 16 || settings.fps < 1 || settings.fps > 240)
        return State::Bad(error, "video: cannot record " + std::to_string(settings.width) + "x" +
                                     std::to_string(settings.height) + " at " + std::to_string(settings.fps) + " fps");
    // Always MP4, whatever the name ends in: that is what players and sharing sites take.
    int r = Av().avformat_alloc_output_context2(&s->format, nullptr, "mp4", settings.path.c_str());
    if (r < 0 || !s->format) return State::Bad(error, "video: no MP4 writer: " + AvError(r));
    if (!s->OpenVideo(error)) return false;
    if (settings.soundRate > 0 && !s->OpenAudio(error)) return false;
    s->packet = Av().av_packet_alloc();
    if (!s->packet) return State::Bad(error, "video: out of memory");
    // The clip will be renamed onto the path: a folder, a device or a pipe there never takes it.
    struct stat there {};
    if (stat(settings.path.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
        return State::Bad(error, "video: cannot write " + settings.path + ": not a regular file");
    // Created only after the codecs have opened, so the failures above leave no file to remove.
    s->written = CreateBeside(settings.path);
    if (s->written.empty()) return State::Bad(error, "video: cannot write " + settings.path + ": " + std::strerror(errno));
    // "file:": the name is a file's, never another of FFmpeg's protocols ("pipe:1", "tcp://...").
    r = Av().avio_open(&s->format->pb, ("file:" + s->written).c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
        std::remove(s->written.c_str());
        return State::Bad(error, "video: cannot write " + settings.path + ": " + AvError(r));
    }
    AVDictionary* options = nullptr;
    // Compact: the index up front, which plays while it downloads. Otherwise an empty index
    // first and a fragment every key frame (2 s), each playable without what follows.
    Av().av_dict_set(&options, "movflags",
                     settings.compact ? "+faststart" : "+frag_keyframe+empty_moov+delay_moov+default_base_moof", 0);
    r = Av().avformat_write_header(s->format, &options);
    // Frees the entries the muxer did not use, on success and on failure alike.
    Av().av_dict_free(&options);
    if (r < 0) {
        // Also sets pb to null, so the state's destructor does not close it a second time.
        Av().avio_closep(&s->format->pb);
        std::remove(s->written.c_str());
        return State::Bad(error, "video: cannot start " + settings.path + ": " + AvError(r));
    }
    s->headerWritten = true;
    // The thread keeps a plain pointer: moving the unique_ptr does not move the State, and Close
    // joins before freeing it.
    State* raw = s.get();
    s->worker = std::thread([raw] { raw->Run(); });
    s_ = std::move(s);
    return true;
}

bool VideoEncoder::IsOpen() const { return s_ != nullptr; }

void VideoEncoder::AddPicture(std::vector<uint8_t> rgba, int w, int h) {
    // A picture with a bad size or too few bytes is ignored and takes no slot in the clip.
    if (!s_ || w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) return;
    State& s = *s_;
    {
        std::unique_lock lock(s.mutex);
        if (s.Full(rgba.size())) {
            if (s.settings.dropWhenBehind) {
                ++s.dropped;
                // Push locks the same mutex, which is not recursive, so it has to be released
                // first. The repeat fills the dropped picture's slot and keeps the clip's timing.
                lock.unlock();
                RepeatPicture();
                return;
            }
            s.room.wait(lock, [&] { return !s.Full(rgba.size()); });
        }
    }
    // The lock is free again between the check and Push. The worker only removes items, so the
    // room found remains as long as a single thread adds pictures.
    Item item{Item::Kind::Picture, std::move(rgba), w, h, {}};
    s.Push(std::move(item));
}

void VideoEncoder::RepeatPicture() {
    if (s_) s_->Push(Item{Item::Kind::Repeat, {}, 0, 0, {}});
}

void VideoEncoder::AddSound(const float* stereo, int frames) {
    if (!s_ || !s_->audio || frames <= 0) return;
    // The samples are copied, so the caller may reuse its buffer at once. 800 frames are 1600
    // floats.
    s_->Push(Item{Item::Kind::Sound, {}, 0, 0, std::vector<float>(stereo, stereo + static_cast<size_t>(frames) * 2)});
}

bool VideoEncoder::Publish(std::string* error) {
    // Nothing to do when closed or already published. After a failed rename the clip goes on in
    // its part file, and Close tries again.
    if (!s_ || s_->published) return true;
    // The open file is renamed with it: the encoder goes on writing into it.
    if (std::rename(s_->written.c_str(), s_->settings.path.c_str()) != 0)
        return State::Bad(error, "video: cannot write " + s_->settings.path + ": " + std::strerror(errno));
    s_->written = s_->settings.path;
    s_->published = true;
    return true;
}

void VideoEncoder::Discard() {
    if (!s_) return;
    // Only keeps Close from publishing. The queue is still worked through and the file finished
    // before it is removed.
    s_->discard = true;
    Close(nullptr);
}

// End goes in behind everything queued, so the join waits until all of it is handled. Only then
// are the worker's error read, the clip published or removed, and the state freed.
bool VideoEncoder::Close(std::string* error) {
    if (!s_) return true;
    s_->Push(Item{Item::Kind::End, {}, 0, 0, {}});
    s_->worker.join();
    std::string failure = s_->error;
    if (failure.empty() && !s_->published && !s_->discard) Publish(&failure);
    // Still unpublished here means a failure or a discard, and written then names the part file.
    // Once published it names the target, which stays.
    if (!s_->published) std::remove(s_->written.c_str());
    s_.reset();
    if (failure.empty()) return true;
    if (error) *error = failure;
    return false;
}

// Names the format rather than the encoder: libx264 gives "h264". Empty when no clip is open.
const char* VideoEncoder::codecName() const { return s_ && s_->video ? Av().avcodec_get_name(s_->video->codec_id) : ""; }

int VideoEncoder::droppedPictures() const {
    if (!s_) return 0;
    std::lock_guard lock(s_->mutex);
    return s_->dropped;
}

}  // namespace gc
