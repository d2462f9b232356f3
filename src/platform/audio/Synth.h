#pragma once
// Turns SoundParams into samples: one oscillator with a pitch sweep, an optional arpeggio,
// vibrato, a noise mix and an ADSR envelope. The noise generator is seeded the same way on
// every call, so a sound always comes out sample-for-sample identical.
#include <cstdint>
#include <vector>

#include "platform/audio/SoundParams.h"

namespace gc {

// Mono samples in -1..1, round(duration * sampleRate) of them. The first and last samples are
// silent so a clip never starts or stops with a click.
std::vector<float> Synthesize(const SoundParams& params, int sampleRate);
// How many samples Synthesize makes.
int SynthLength(const SoundParams& params, int sampleRate);

// The same samples made a slice at a time (so a frame can make part of a clip): Run(n) adds up
// to n more; Synthesize is one SynthStream run to its end.
class SynthStream {
public:
    SynthStream(const SoundParams& params, int sampleRate);
    bool Done() const { return next_ >= count_; }
    void Run(int samples);
    std::vector<float> Take() { return std::move(out_); }

private:
    SoundParams p_;
    int rate_ = 0, count_ = 0, next_ = 0, fade_ = 1;
    int wave_ = 0;
    float noiseMix_ = 0, held_ = 0;
    bool sweep_ = false;
    double sweepStep_ = 1, sweepFactor_ = 1, phase_ = 0, nyquist_ = 0;
    uint32_t noise_ = 0x9E3779B9u;
    std::vector<double> noteFactor_;  // 2^(note / 12) of each arpeggio step
    std::vector<float> out_;
};

}  // namespace gc
