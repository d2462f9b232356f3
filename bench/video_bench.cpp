// What a recording costs: pictures of the intro (the game's own footage) encoded at 540x960,
// measured from the first picture handed over to the finished file, for each codec.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoEncoder.h"

namespace gc {
namespace {

// Takes pictures from the clip at 30 per second, so 60 of them cover its first two seconds. An
// empty result means that the clip could not be opened.
std::vector<std::vector<uint8_t>> IntroPictures(int count) {
    VideoDecoder clip;
    std::vector<std::vector<uint8_t>> out(static_cast<size_t>(count));
    if (!clip.Open(GATECRASH_ASSET_DIR "/clips/intro.mp4", nullptr)) return {};
    for (int i = 0; i < count; ++i) clip.FrameAt(i / 30.0, out[static_cast<size_t>(i)]);
    return out;
}

void EncodePictures(benchmark::State& state) {
    const auto codec = state.range(0) ? VideoEncoderSettings::Codec::Mpeg4 : VideoEncoderSettings::Codec::Best;
    // Decoded once, before the timed loop, so only encoding is measured.
    const auto pictures = IntroPictures(60);
    if (pictures.empty()) return state.SkipWithError("no intro clip");
    const std::string path = (std::filesystem::temp_directory_path() / "gatecrash-bench.mp4").string();
    for (auto _ : state) {
        VideoEncoderSettings set;
        set.path = path;
        set.codec = codec;
        set.soundRate = 48000;
        // A new encoder for each iteration: opening it and finishing the file are part of the
        // cost.
        VideoEncoder enc;
        if (!enc.Open(set, nullptr)) return state.SkipWithError("cannot open the encoder");
        // 48000 / 30 = 1600, so each picture is given a thirtieth of a second of silence, with two
        // values per sample.
        std::vector<float> sound(1600 * 2, 0.f);
        for (const auto& p : pictures) {
            enc.AddPicture(p, 540, 960);
            enc.AddSound(sound.data(), 1600);
        }
        enc.Close(nullptr);
    }
    // Counts pictures, so the reported item rate is pictures encoded per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pictures.size()));
    state.SetLabel(codec == VideoEncoderSettings::Codec::Best ? "h264" : "mpeg4");
    std::filesystem::remove(path);
}
BENCHMARK(EncodePictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gc
