#pragma once
// FFmpeg's libraries, opened the first time a clip is opened or recorded instead of at start.
// With what they pull in they are about 150 shared libraries: a run that never touches a clip
// (every headless run) should not load and relocate them, and the GL driver's compiler, loaded
// later, should not have its symbols looked up through them all. Only the Ffmpeg backends
// include this; the headers give the types, the functions come from the Debian sonames.
#include <dlfcn.h>

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#define GC_AV_FUNCTIONS(X)                                                                            \
    X(av_channel_layout_copy) X(av_channel_layout_default) X(av_dict_free) X(av_dict_set)            \
    X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer)                 \
    X(av_frame_make_writable) X(av_interleaved_write_frame) X(av_log_set_level) X(av_opt_set)        \
    X(av_packet_alloc) X(av_packet_free) X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame) \
    X(av_seek_frame) X(av_strerror) X(av_write_trailer) X(avcodec_alloc_context3)                    \
    X(avcodec_find_encoder) X(avcodec_find_encoder_by_name) X(avcodec_flush_buffers)                 \
    X(avcodec_free_context) X(avcodec_get_name) X(avcodec_open2) X(avcodec_parameters_from_context) \
    X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_receive_packet)              \
    X(avcodec_send_frame) X(avcodec_send_packet) X(avformat_alloc_output_context2)                   \
    X(avformat_close_input) X(avformat_find_stream_info) X(avformat_free_context)                    \
    X(avformat_new_stream) X(avformat_open_input) X(avformat_write_header) X(avio_closep)            \
    X(avio_open) X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)

namespace gc {

struct AvLibs {
#define GC_AV_POINTER(name) decltype(&::name) name = nullptr;
    GC_AV_FUNCTIONS(GC_AV_POINTER)
#undef GC_AV_POINTER
    std::string error;  // why they are not there; empty when every function was found
};

// libavformat's soname first (it brings libavcodec and libavutil), then libswscale's.
inline AvLibs LoadAvLibs(const char* formatLib, const char* scaleLib) {
    AvLibs libs;
    void* handles[2] = {};
    const char* names[2] = {formatLib, scaleLib};
    for (int i = 0; i < 2; ++i) {
        handles[i] = dlopen(names[i], RTLD_LAZY | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            libs.error = std::string("video: cannot load FFmpeg (Debian packages libavformat59, libswscale6): ") +
                         (why ? why : names[i]);
            return libs;
        }
    }
    auto find = [&](const char* name) -> void* {
        for (void* h : handles)
            if (void* p = dlsym(h, name)) return p;
        return nullptr;
    };
#define GC_AV_FIND(name)                                                          \
    libs.name = reinterpret_cast<decltype(libs.name)>(find(#name));               \
    if (!libs.name) {                                                             \
        libs.error = "video: FFmpeg's libraries have no " #name " (wrong version?)"; \
        return libs;                                                              \
    }
    GC_AV_FUNCTIONS(GC_AV_FIND)
#undef GC_AV_FIND
    return libs;
}

// The functions, loaded on the first call; nullptr with one line in *error when they are missing.
inline const AvLibs* LoadAv(std::string* error) {
    static const AvLibs libs = LoadAvLibs("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
                                          "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR));
    if (!libs.error.empty()) {
        if (error) *error = libs.error;
        return nullptr;
    }
    return &libs;
}

// Only where LoadAv has succeeded before (an open decoder or encoder).
inline const AvLibs& Av() { return *LoadAv(nullptr); }

// FFmpeg's own text for one of its error codes, for the encoder's and the decoder's messages.
inline std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    Av().av_strerror(code, buf, sizeof(buf));
    return buf;
}

}  // namespace gc
