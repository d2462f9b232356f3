/*
 * Opens and closes the sound device on SDL's dummy driver, then asks for a driver that does not
 * exist, which must end in a closed device and one log line. SDL_AUDIODRIVER picks the driver, so
 * it is set before Open.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace gc {
namespace {

TEST(AudioDevice, OpensTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer mixer;
    AudioDevice device;
    ASSERT_TRUE(device.Open(mixer));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_TRUE(device.Open(mixer));  // opening twice is harmless
    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST(AudioDevice, NoDeviceIsOneLogLineAndNoFailure) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Log::Clear();
    AudioMixer mixer;
    AudioDevice device;
    EXPECT_FALSE(device.Open(mixer));
    EXPECT_FALSE(device.IsOpen());
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].rfind("audio: no sound device (", 0), 0u) << Log::Lines()[0];
    EXPECT_NE(Log::Lines()[0].find("), playing silently"), std::string::npos);
    device.Close();
    // The environment outlives the test, so the dummy driver is put back for whatever runs next.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace gc
