#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioMixer.h"

namespace gc {
namespace {

AudioClip Constant(float value, size_t length) { return std::make_shared<const std::vector<float>>(length, value); }

std::vector<float> Mixed(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 123.f);  // Mix must overwrite, not add
    m.Mix(out.data(), frames);
    return out;
}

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
    EXPECT_EQ(m.Play(std::make_shared<const std::vector<float>>(), 1.f, false), 0);
}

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

TEST(AudioMixer, SumIsClampedToFullScale) {
    AudioMixer m;
    m.Play(Constant(0.8f, 100), 1.f, false);
    m.Play(Constant(0.7f, 100), 1.f, false);
    for (float s : Mixed(m, 4)) EXPECT_FLOAT_EQ(s, 1.f);
    m.StopAll();
    m.Play(Constant(-0.9f, 100), 1.f, false);
    m.Play(Constant(-0.9f, 100), 1.f, false);
    for (float s : Mixed(m, 4)) EXPECT_FLOAT_EQ(s, -1.f);
}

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
