/*
 * Makes sound clips from their JSON files, keeps them by name and plays them for scene objects
 * through the mixer. Clips reach the cache two ways: warming makes them a slice at the end of each
 * frame, and a request finishes or makes one at once; both share a single half-made stream.
 * Sources and the listener look the service up through the current engine, and without one their
 * calls play nothing. The listener's volume lives in the engine, so it can be set before the
 * service exists.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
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
// The listener's volume belongs to the engine: each one starts at full volume.
struct ListenerVolume {
    float value = 1;
};
}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::string soundDir)
    : engine_(engine), soundDir_(std::move(soundDir)), music_(mixer_, soundDir_ + "/../music") {
    engine_.SetService<AudioSystem>(this);
    engine_.AddSubsystem(this);
    mixer_.SetMasterVolume(engine_.Own<ListenerVolume>().value);
}

AudioSystem::~AudioSystem() {
    engine_.RemoveSubsystem(this);
    device_.Close();
    // Clears the registration only while it is still this object's, so a service registered later
    // in its place stays.
    if (engine_.Service<AudioSystem>() == this) engine_.SetService<AudioSystem>(nullptr);
}

// A failed load is cached as an empty clip too, so later requests return at the first lookup and
// do not read the file again.
AudioClip AudioSystem::Clip(std::string_view name) {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    AudioClip clip;
    if (stream_ && warming_ == key) {  // half made: the rest now, the same samples
        while (!stream_->Done()) stream_->Run(1 << 20);
        clip = std::make_shared<const std::vector<float>>(stream_->Take());
        stream_.reset();
    } else {
        SoundParams p;
        std::string err;
        if (LoadSound(soundDir_ + "/" + key + ".json", p, &err))
            clip = std::make_shared<const std::vector<float>>(Synthesize(p, AudioDevice::kSampleRate));
        else
            Log::Error("sound " + key + ": " + err);
    }
    clips_[key] = clip;
    return clip;
}

void AudioSystem::OnFrameEnd(Engine& e) {
    WarmNext();
    music_.Update(e.time().unscaledDeltaTime, device_.IsOpen() || mixer_.HasCapture());
}

bool AudioSystem::WarmNext(int samples) {
    if (!listed_) {
        // Shortest first: short sounds (shots, hits) are the frequent ones, and most clips are
        // then warm within a few frames.
        listed_ = true;
        std::vector<std::pair<float, std::string>> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(soundDir_, ec)) {
            if (e.path().extension() != ".json") continue;
            SoundParams p;
            LoadSound(e.path().string(), p, nullptr);
            found.emplace_back(p.duration, e.path().stem().string());
        }
        // Descending by duration, then name: 0.1 coin, 0.1 hit and 0.5 win are stored as win, hit,
        // coin, so coin is made first.
        std::sort(found.rbegin(), found.rend());  // taken from the back
        for (auto& f : found) toWarm_.push_back(std::move(f.second));
    }
    while (!stream_) {
        if (toWarm_.empty()) return false;
        std::string name = std::move(toWarm_.back());
        toWarm_.pop_back();
        // Clip may have made it already, if a source played it before its turn came.
        if (clips_.count(name)) continue;
        SoundParams p;
        if (!LoadSound(soundDir_ + "/" + name + ".json", p, nullptr)) {
            Clip(name);  // logs it once, as playing it would
            continue;
        }
        warming_ = std::move(name);
        stream_ = std::make_unique<SynthStream>(p, AudioDevice::kSampleRate);
    }
    stream_->Run(samples);
    if (stream_->Done()) {
        clips_[warming_] = std::make_shared<const std::vector<float>>(stream_->Take());
        stream_.reset();
    }
    return true;
}

// The seed is fixed and not zero, and xorshift never turns a non-zero state into zero, so the
// sequence cannot get stuck. The last line maps a state of 2^31 to 0.
float AudioSystem::NextJitter() {
    // xorshift32 of the sound's own: the game's random sequence is not touched by what is heard.
    jitter_ ^= jitter_ << 13;
    jitter_ ^= jitter_ >> 17;
    jitter_ ^= jitter_ << 5;
    return static_cast<float>(jitter_) / 2147483648.0f - 1.0f;
}

float AudioListener::volume() { return Engine::HasCurrent() ? Engine::Current().Own<ListenerVolume>().value : 1; }
void AudioListener::SetVolume(float v) {
    if (!Engine::HasCurrent()) return;
    float& volume = Engine::Current().Own<ListenerVolume>().value;
    volume = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (AudioSystem* a = Current()) a->mixer().SetMasterVolume(volume);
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
    PlayOptions o;
    // Twelve semitones double the rate: pitch 0 with a jitter of 2 and a draw of -0.5 gives -1
    // semitone, a rate of about 0.944.
    const float semitones = pitch + (pitchJitter > 0 ? pitchJitter * a->NextJitter() : 0.f);
    o.rate = semitones == 0 ? 1.f : std::exp2(semitones / 12.f);
    o.maxSame = maxVoices;
    voice_ = a->mixer().Play(a->Clip(sound), volume, loop, o);
    // Counted even when the clip is empty and the mixer returned 0.
    AudioSystem::Plays& n = a->plays_[sound];
    if (n.count++ == 0) n.firstFrame = a->engine_.time().frameCount;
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
