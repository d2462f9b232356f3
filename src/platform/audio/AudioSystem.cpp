#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <filesystem>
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
    engine_.AddSubsystem(this);
    mixer_.SetMasterVolume(g_volume);
}

AudioSystem::~AudioSystem() {
    engine_.RemoveSubsystem(this);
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

bool AudioSystem::WarmNext() {
    if (!listed_) {
        listed_ = true;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(soundDir_, ec))
            if (e.path().extension() == ".json") toWarm_.push_back(e.path().stem().string());
        std::sort(toWarm_.rbegin(), toWarm_.rend());  // taken from the back: in name order
    }
    while (!toWarm_.empty()) {
        std::string name = std::move(toWarm_.back());
        toWarm_.pop_back();
        if (clips_.count(name)) continue;
        Clip(name);
        return true;
    }
    return false;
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
