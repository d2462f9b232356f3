#pragma once
// Turns SoundParams into samples: one oscillator with a pitch sweep, an optional arpeggio,
// vibrato, a noise mix and an ADSR envelope. The noise generator is seeded the same way on
// every call, so a sound always comes out sample-for-sample identical.
#include <vector>

#include "platform/audio/SoundParams.h"

namespace gc {

// Mono samples in -1..1, round(duration * sampleRate) of them. The first and last samples are
// silent so a clip never starts or stops with a click.
std::vector<float> Synthesize(const SoundParams& params, int sampleRate);

}  // namespace gc
