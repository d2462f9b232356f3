/*
 * Checks the mixer by playing short generated clips, mixing blocks of frames and comparing the
 * samples with values worked out by hand. Clips are mono float vectors behind shared pointers, and
 * the output is interleaved stereo. No sound device takes part: voices move on as Mix is called,
 * so each block continues where the last one stopped and the order of calls within a test matters.
 * The tests go from volumes, stopping and looping to the limiter, the voice limits, playback rate
 * and buses, and a second mixer that captures what the first one plays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace gc {
namespace {

// A clip of one repeated value makes the output the plain sum of the voices' levels, wherever each
// voice stands in its clip.
AudioClip Constant(float value, size_t length) { return std::make_shared<const std::vector<float>>(length, value); }

std::vector<float> Mixed(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 123.f);  // Mix must overwrite, not add
    m.Mix(out.data(), frames);
    return out;
}

// 0.5 * 0.8 gives 0.4, and half the master gives 0.2 from the first sample of the next block, so
// the master is applied while mixing and not fixed when Play is called. The clip is far longer
// than the blocks, so the zeros come from the volume and not from its end.
TEST(AudioMixer, MasterVolumeScalesVoicesAlreadyPlaying) {
    AudioMixer m;
    m.Play(Constant(0.5f, 1000), 0.8f, false);
    auto full = Mixed(m, 8);
    for (float s : full) EXPECT_FLOAT_EQ(s, 0.4f);  // both channels carry the mono clip
    m.SetMasterVolume(0.5f);
    for (float s : Mixed(m, 8)) EXPECT_FLOAT_EQ(s, 0.2f);
    m.SetMasterVolume(0.f);
    for (float s : Mixed(m, 8)) EXPECT_FLOAT_EQ(s, 0.f);
    m.SetMasterVolume(7.f);  // clamped to 1
    EXPECT_FLOAT_EQ(m.MasterVolume(), 1.f);
}

TEST(AudioMixer, StoppedVoicesAreSilent) {
    AudioMixer m;
    int a = m.Play(Constant(0.3f, 1000), 1.f, true);
    int b = m.Play(Constant(0.2f, 1000), 1.f, true);
    ASSERT_GT(a, 0);
    ASSERT_NE(a, b);
    m.Stop(a);
    EXPECT_FALSE(m.IsPlaying(a));
    EXPECT_TRUE(m.IsPlaying(b));
    for (float s : Mixed(m, 16)) EXPECT_FLOAT_EQ(s, 0.2f);
    m.StopAll();
    EXPECT_EQ(m.PlayingCount(), 0);
    for (float s : Mixed(m, 16)) EXPECT_FLOAT_EQ(s, 0.f);
    // An empty clip starts no voice and returns 0, which is why the ids of real voices are
    // expected above 0.
    EXPECT_EQ(m.Play(std::make_shared<const std::vector<float>>(), 1.f, false), 0);
}

// The first block is longer than the clip, so the voice has to end inside it: frames 0 to 9 carry
// 0.25 and the rest silence. The three-sample loop wraps inside its block too, with frames 3 and 6
// back at 0.1.
TEST(AudioMixer, OneShotsEndAndLoopsWrap) {
    AudioMixer m;
    int once = m.Play(Constant(0.25f, 10), 1.f, false);
    auto out = Mixed(m, 16);
    for (int f = 0; f < 16; ++f) EXPECT_FLOAT_EQ(out[2 * f], f < 10 ? 0.25f : 0.f) << f;
    EXPECT_FALSE(m.IsPlaying(once));
    for (float s : Mixed(m, 16)) EXPECT_FLOAT_EQ(s, 0.f);

    auto ramp = std::make_shared<const std::vector<float>>(std::vector<float>{0.1f, 0.2f, 0.3f});
    int looped = m.Play(ramp, 1.f, true);
    out = Mixed(m, 7);
    for (int f = 0; f < 7; ++f) EXPECT_FLOAT_EQ(out[2 * f + 1], (*ramp)[f % 3]) << f;
    EXPECT_TRUE(m.IsPlaying(looped));
}

// A sine at 48000 samples per second. Different frequencies and phases keep the loud voices from
// all peaking on the same sample.
AudioClip Tone(float amplitude, double hz, double phase, size_t length) {
    std::vector<float> s(length);
    for (size_t i = 0; i < length; ++i)
        s[i] = static_cast<float>(amplitude * std::sin(phase + 2.0 * M_PI * hz * static_cast<double>(i) / 48000.0));
    return std::make_shared<const std::vector<float>>(std::move(s));
}

// Mixed in uneven slices, as a sound device asks for them.
std::vector<float> MixedInSlices(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    const int slices[] = {1, 7, 480, 93, 1024, 5};
    // The last slice is cut to the frames still missing, and the offset is doubled because each
    // frame holds two samples.
    for (int done = 0, i = 0; done < frames; ++i) {
        const int n = std::min(slices[i % 6], frames - done);
        m.Mix(out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

// Each case plays a long quiet tone under a short loud burst and checks three things: the output
// stays within full scale without flat tops, it does not depend on block sizes, and the quiet tone
// comes back unaltered after the burst.
TEST(AudioMixer, TheLimiterKeepsBurstsUnderFullScaleAndLeavesQuietSoundsAlone) {
    constexpr int kBurst = 9600, kTail = 48000;  // 0.2 s of burst, then a second of the quiet voice
    struct Case {
        const char* name;
        int loudVoices;
        float loudAmplitude;
        float master;
    };
    const Case cases[] = {
        {"one quiet voice", 0, 0.f, 1.f},
        {"two voices just over full scale", 2, 0.55f, 1.f},
        {"a full volley", AudioMixer::kMaxVoices - 1, 0.9f, 1.f},
        {"a full volley at half volume", AudioMixer::kMaxVoices - 1, 0.9f, 0.5f},
    };
    const AudioClip quiet = Tone(0.3f, 440.0, 0.0, kBurst + kTail);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer whole, sliced;
        for (AudioMixer* m : {&whole, &sliced}) {
            m->SetMasterVolume(c.master);
            m->Play(quiet, 1.f, false);
            // The loop starts at 1 and the 55 Hz tone below completes the count. With the quiet
            // voice, a full volley is then exactly kMaxVoices, so no voice is pushed out.
            for (int v = 1; v < c.loudVoices; ++v)
                m->Play(Tone(c.loudAmplitude, 60.0 + 37.0 * v, 0.7 * v, kBurst), 1.f, false);
            if (c.loudVoices > 0) m->Play(Tone(c.loudAmplitude, 55.0, 0.0, kBurst), 1.f, false);
        }
        const auto out = Mixed(whole, kBurst + kTail);
        EXPECT_EQ(out, MixedInSlices(sliced, kBurst + kTail)) << "the output must not depend on the slicing";

        float loudest = 0.f;
        int flatRun = 0, longestFlatRun = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            loudest = std::max(loudest, std::fabs(out[i]));
            // Counts left-channel samples above 0.9 that repeat the one before. A wave cut off at
            // a ceiling would hold the same value for several frames, so even one repeat fails the
            // test.
            flatRun = i >= 2 && std::fabs(out[i]) > 0.9f && out[i] == out[i - 2] ? flatRun + 1 : 0;
            longestFlatRun = std::max(longestFlatRun, flatRun);
        }
        EXPECT_LE(loudest, 1.f);
        EXPECT_EQ(longestFlatRun, 0) << "hard-clipped samples";

        // The quiet voice alone, sample for sample, once the limiter has let go.
        int firstUntouched = kBurst + kTail;
        // Walks back from the last frame while the output equals the quiet tone times the master,
        // and so finds where the unbroken untouched tail begins. The comparison is exact, so the
        // limiter's gain must return to precisely 1.
        for (int f = kBurst + kTail - 1; f >= 0 && out[2 * f] == (*quiet)[f] * c.master; --f) firstUntouched = f;
        if (c.loudVoices == 0) {
            EXPECT_EQ(firstUntouched, 0);
        } else {
            EXPECT_GT(loudest, 0.8f) << "the limiter only takes what is over";
            EXPECT_GT(firstUntouched, kBurst) << "the gain recovers slowly, not at once";
            // Half the tail is 24000 frames, which is half a second at 48000 per second.
            EXPECT_LT(firstUntouched, kBurst + kTail / 2) << "the gain recovers within half a second";
        }
    }
}

// All the voices here are loops, so a loop can be replaced when there is no one-shot to take
// instead.
TEST(AudioMixer, AFullMixerGivesTheOldestVoiceToTheNewSound) {
    AudioMixer m;
    std::vector<int> ids;
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) ids.push_back(m.Play(Constant(0.01f, 100), 1.f, true));
    int fresh = m.Play(Constant(0.01f, 100), 1.f, true);
    EXPECT_TRUE(m.IsPlaying(fresh));
    EXPECT_FALSE(m.IsPlaying(ids.front()));
    EXPECT_TRUE(m.IsPlaying(ids.back()));
    EXPECT_EQ(m.PlayingCount(), AudioMixer::kMaxVoices);
}

// While both clips sound, the capture gets (0.4 + 0.2) * 0.5 = 0.3. The device has by then mixed
// 50 frames and finished the one-shot, yet the capture still plays it from the start. Its own 4 +
// 6 frames use up the 10 samples, which leaves 0.4 * 0.5 = 0.2. Stops, new sounds and volume
// changes made on the device reach the capture as well.
TEST(AudioMixer, ACaptureMixerHearsTheSameSoundsOnItsOwnClock) {
    AudioMixer device, capture;
    device.SetMasterVolume(0.5f);
    device.SetCapture(&capture);
    EXPECT_FLOAT_EQ(capture.MasterVolume(), 0.5f);
    int loop = device.Play(Constant(0.4f, 100), 1.f, true);
    device.Play(Constant(0.2f, 10), 1.f, false);
    // The device end runs ahead; the capture is not moved by it.
    Mixed(device, 50);
    auto first = Mixed(capture, 4);
    for (float s : first) EXPECT_FLOAT_EQ(s, 0.3f);
    Mixed(capture, 6);
    for (float s : Mixed(capture, 4)) EXPECT_FLOAT_EQ(s, 0.2f) << "the one-shot ended after 10 samples";
    device.Stop(loop);
    for (float s : Mixed(capture, 4)) EXPECT_FLOAT_EQ(s, 0.f);
    device.Play(Constant(0.4f, 100), 1.f, true);
    device.SetMasterVolume(1.f);
    for (float s : Mixed(capture, 4)) EXPECT_FLOAT_EQ(s, 0.4f);
    device.StopAll();
    EXPECT_EQ(capture.PlayingCount(), 0);
    device.SetCapture(nullptr);
    device.Play(Constant(0.4f, 100), 1.f, true);
    EXPECT_EQ(capture.PlayingCount(), 0) << "detached";
}

}  // namespace
}  // namespace gc

namespace gc {
namespace {

// Each value is its index divided by the length, so an output sample tells which clip position was
// read.
AudioClip Ramp(size_t length) {
    std::vector<float> v(length);
    for (size_t i = 0; i < length; ++i) v[i] = static_cast<float>(i) / static_cast<float>(length);
    return std::make_shared<const std::vector<float>>(std::move(v));
}

// The limit counts voices of the same clip: 40 coins leave the last three, 37 to 39, while the hit
// keeps its voice. The mix is then 0.02 + 3 * 0.01 = 0.05.
TEST(AudioMixer, ACrowdOfOneSoundKeepsToItsVoiceLimitAndOthersAreUntouched) {
    AudioMixer m;
    const AudioClip coin = Constant(0.01f, 1000), hit = Constant(0.02f, 1000);
    PlayOptions few;
    few.maxSame = 3;
    const int hitVoice = m.Play(hit, 1.f, false, few);
    std::vector<int> coins;
    for (int i = 0; i < 40; ++i) coins.push_back(m.Play(coin, 1.f, false, few));
    EXPECT_EQ(m.PlayingCount(coin), 3);
    EXPECT_TRUE(m.IsPlaying(hitVoice));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(m.IsPlaying(coins[static_cast<size_t>(i)]), i >= 37) << "the newest three play";
    for (float s : Mixed(m, 4)) EXPECT_NEAR(s, 0.05f, 1e-6f);

    // A full mixer takes one-shots over and keeps a loop (the music), however old.
    AudioMixer full;
    const int music = full.Play(Constant(0.01f, 1000), 1.f, true);
    // Three times the voice count forces many replacements, and the loop, though the oldest voice,
    // is passed over for one-shots.
    for (int i = 0; i < 3 * AudioMixer::kMaxVoices; ++i) full.Play(Constant(0.01f, 1000), 1.f, false);
    EXPECT_TRUE(full.IsPlaying(music));
}

TEST(AudioMixer, ARateChangesPitchAndLengthPauseHoldsAndBusesGateTheirVoices) {
    AudioMixer m;
    PlayOptions fast;
    fast.rate = 2;
    const int a = m.Play(Ramp(100), 1.f, false, fast);
    const auto out = Mixed(m, 50);
    EXPECT_NEAR(out[2 * 10], 0.2f, 1e-5f) << "sample 20 of the ramp at frame 10";
    EXPECT_FALSE(m.IsPlaying(a)) << "twice as fast: over in half the frames";

    PlayOptions music;
    music.bus = AudioMixer::kMusic;
    const int tune = m.Play(Constant(0.25f, 1000), 1.f, true, music);
    const int fx = m.Play(Constant(0.3f, 1000), 1.f, true);
    m.SetBusGain(AudioMixer::kMusic, 0);
    // 4000 frames are about 83 ms, and the last one is compared, when the glide is over.
    auto glide = Mixed(m, 4000);  // the bus glides to its gain over a few ms
    EXPECT_NEAR(glide[2 * 3999], 0.3f, 1e-3f) << "the music bus off, the effects bus on";
    m.SetPaused(fx, true);
    for (float s : Mixed(m, 8)) EXPECT_NEAR(s, 0.f, 1e-3f);
    EXPECT_TRUE(m.IsPlaying(fx)) << "a paused voice keeps its place";
    m.SetPaused(fx, false);
    m.SetBusGain(AudioMixer::kMusic, 1);
    // The volume belongs to the voice and multiplies with the bus gain: 0.25 * 0.5 * 1 = 0.125, on
    // top of the resumed 0.3.
    m.SetVolume(tune, 0.5f);
    glide = Mixed(m, 4000);
    EXPECT_NEAR(glide[2 * 3999], 0.3f + 0.125f, 1e-3f) << "the tune back at half its volume";
}

TEST(AudioMixer, ACaptureFollowsPausesVolumesAndBuses) {
    AudioMixer m, capture;
    m.SetBusGain(AudioMixer::kMusic, 0);
    m.SetCapture(&capture);
    EXPECT_EQ(capture.BusGain(AudioMixer::kMusic), 0.f) << "told of the gain when attached";
    // The clip is much longer than the 4008 frames mixed, so the silence after the pause cannot be
    // the clip running out. The new volume gives 0.5 * 0.2 = 0.1.
    const int fx = m.Play(Constant(0.5f, 100000), 1.f, false);
    m.SetVolume(fx, 0.2f);
    auto out = Mixed(capture, 4000);
    EXPECT_NEAR(out[2 * 3999], 0.1f, 1e-3f);
    m.SetPaused(fx, true);
    for (float s : Mixed(capture, 8)) EXPECT_NEAR(s, 0.f, 1e-3f);
    // The capture is declared after m and so destroyed before it; detaching first keeps m from
    // pointing at a mixer that is gone.
    m.SetCapture(nullptr);
}

}  // namespace
}  // namespace gc
