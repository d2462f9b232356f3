/*
 * Connects an SDL output to the mixer: once the device is open and not paused, SDL calls Callback
 * on its own thread for each buffer. Open and Close pair the audio subsystem's start and shutdown,
 * and a failed Open undoes what it began.
 */
#include "platform/audio/AudioDevice.h"

#include <cstring>
#include <string>

#include <SDL.h>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace gc {
namespace {

bool NoDevice(const char* reason) {
    Log::Warn(std::string("audio: no sound device (") + reason + "), playing silently");
    return false;
}

}  // namespace

void AudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(user);
    // A frame is two floats, so 4096 bytes are 512 frames.
    self->mixer_->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
    if (self->silenced_) std::memset(stream, 0, static_cast<size_t>(bytes));
}

void AudioDevice::SetPaused(bool on) {
    paused_ = on;
    // Before Open only the flag is kept; Open applies it.
    if (device_ != 0) SDL_PauseAudioDevice(device_, on ? 1 : 0);
}

bool AudioDevice::Open(AudioMixer& mixer) {
    // A second Open keeps the mixer given first.
    if (device_ != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoDevice(SDL_GetError());

    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 10 ms: short enough that a shot sounds with the muzzle flash
    want.callback = Callback;
    // Set before the device starts, since the callback reads it.
    mixer_ = &mixer;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, so Mix always sees F32 stereo.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        // Copied before the shutdown call, which may replace SDL's error text.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return NoDevice(reason.c_str());
    }
    device_ = id;
    sampleRate_ = have.freq;
    SDL_PauseAudioDevice(id, paused_ ? 1 : 0);
    return true;
}

void AudioDevice::Close() {
    if (device_ == 0) return;
    // Returns only when no callback is running, so the mixer may go afterwards.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

}  // namespace gc
