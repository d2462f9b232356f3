/*
 * Renders sounds with Synthesize and measures the samples: their count, the envelope at both ends,
 * the pitch and whether a second run repeats the first. Pitch is read as the number of sign
 * changes, which grows with the frequency, so parts of a sound can be compared without a spectrum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Synth.h"

namespace gc {
namespace {

// Sign changes in [begin, end), a stand-in for pitch.
int ZeroCrossings(const std::vector<float>& s, size_t begin, size_t end) {
    // The loop begins at begin + 1 because each sample is compared with the one before; 0 counts
    // as positive.
    int n = 0;
    for (size_t i = begin + 1; i < end; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

TEST(Synth, SampleCountFollowsDurationAndRate) {
    struct Case { float duration; int rate; size_t samples; };
    // The count is seconds times rate, such as 0.2 * 48000 = 9600.
    const Case cases[] = {{0.2f, 48000, 9600}, {0.5f, 22050, 11025}, {1.0f, 44100, 44100}, {0.001f, 48000, 48}};
    for (const auto& c : cases) {
        SoundParams p;
        p.duration = c.duration;
        EXPECT_EQ(Synthesize(p, c.rate).size(), c.samples) << c.duration << " s at " << c.rate;
    }
}

TEST(Synth, EnvelopeRisesFromSilenceAndFallsBackToIt) {
    for (const char* wave : {"sine", "square", "saw", "triangle", "noise"}) {
        SoundParams p;
        p.waveform = wave;
        p.duration = 0.3f;
        p.volume = 0.8f;
        p.attack = 0.05f;
        p.release = 0.1f;
        auto s = Synthesize(p, 48000);
        ASSERT_EQ(s.size(), 14400u);
        EXPECT_LT(std::abs(s.front()), 0.01f) << wave;
        EXPECT_LT(std::abs(s.back()), 0.01f) << wave;
        // The first 10 ms are still on the way up, the last 10 ms nearly faded out.
        EXPECT_LT(Peak({s.begin(), s.begin() + 480}), 0.2f) << wave;
        EXPECT_LT(Peak({s.end() - 480, s.end()}), 0.08f) << wave;
        // The body is actually loud, and never above the asked volume.
        EXPECT_GT(Peak(s), 0.4f) << wave;
        EXPECT_LE(Peak(s), 0.8f + 1e-4f) << wave;
    }
}

TEST(Synth, PitchSweepAndArpeggioRaiseTheZeroCrossingRate) {
    SoundParams steady;
    steady.waveform = "sine";
    steady.frequency = 400;
    steady.duration = 1.0f;
    SoundParams sweep = steady;
    sweep.frequencyEnd = 1600;
    SoundParams arp = steady;
    arp.notes = {0, 12};  // second half an octave up

    const int rate = 48000;
    auto quarter = [&](const std::vector<float>& s, int q) {
        return ZeroCrossings(s, s.size() * q / 4, s.size() * (q + 1) / 4);
    };
    auto a = Synthesize(steady, rate), b = Synthesize(sweep, rate), c = Synthesize(arp, rate);
    // A steady 400 Hz makes about 200 crossings in a quarter second, two a cycle.
    EXPECT_NEAR(quarter(a, 3), quarter(a, 1), 4);
    EXPECT_GT(quarter(b, 3), 2 * quarter(b, 0));
    // Quarters 1 and 2 lie on either side of the note change at half time; 12 semitones up doubles
    // 400 Hz to 800, so about 400 crossings against 200.
    EXPECT_NEAR(quarter(c, 2), 2 * quarter(c, 1), 4);
}

TEST(Synth, SameParamsGiveTheSameSamples) {
    SoundParams p;
    p.waveform = "noise";
    p.frequency = 3000;
    p.frequencyEnd = 200;
    p.noise = 0.5f;
    p.vibrato = 0.5f;
    p.vibratoRate = 7;
    auto first = Synthesize(p, 48000);
    EXPECT_EQ(first, Synthesize(p, 48000));
    // Keeps two silent buffers from passing as a match.
    EXPECT_GT(Peak(first), 0.1f);
}

}  // namespace
}  // namespace gc
