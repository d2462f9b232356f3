#pragma once
// FFmpeg's own text for one of its error codes, for the encoder's and the decoder's messages.
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace gc {

inline std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof(buf));
    return buf;
}

}  // namespace gc
