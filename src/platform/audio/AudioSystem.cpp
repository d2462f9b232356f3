#include "platform/audio/AudioSystem.h"

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundParams.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gc {

namespace {
AudioSystem* Current() { return Engine::HasCurrent() ? Engine::Current().Service<AudioSystem>() : nullptr; }
float g_volume = 1;
}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::string soundDir) : engine_(engine), soundDir_(std::move(soundDir)) {
    engine_.SetService<AudioSystem>(this);
    mixer_.SetMasterVolume(g_volume);
}

AudioSystem::~AudioSystem() {
    device_.Close();
    if (engine_.Service<AudioSystem>() == this) engine_.SetService<AudioSystem>(nullptr);
}

AudioClip AudioSystem::Clip(std::string_view name) {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    SoundParams p;
    std::string err;
    AudioClip clip;
    if (LoadSound(soundDir_ + "/" + key + ".json", p, &err)) {
        clip = std::make_shared<const std::vector<float>>(Synthesize(p, AudioDevice::kSampleRate));
    } else {
        Log::Error("sound " + key + ": " + err);
    }
    clips_[key] = clip;
    return clip;
}

float AudioListener::volume() { return g_volume; }
void AudioListener::SetVolume(float v) {
    g_volume = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (AudioSystem* a = Current()) a->mixer().SetMasterVolume(g_volume);
}

void AudioSource::OnActivated() {
    if (playOnActivate) Play();
}

void AudioSource::OnDeactivated() {
    if (loop) Stop();
}

void AudioSource::Play() {
    AudioSystem* a = Current();
    if (!a || sound.empty()) return;
    voice_ = a->mixer().Play(a->Clip(sound), volume, loop);
}

void AudioSource::Stop() {
    AudioSystem* a = Current();
    if (a && voice_) a->mixer().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = Current();
    return a && voice_ && a->mixer().IsPlaying(voice_);
}

}  // namespace gc
