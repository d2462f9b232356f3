/*
 * Voices live in a fixed array: Play fills a slot, Mix advances it and clears its playing flag at
 * the end of the clip, and Stop finds it again by id. Mix first sums the voices under the lock,
 * then applies the master volume and the limiter outside it, on state that belongs to the mixing
 * thread. Play, stop and volume calls are passed on to an attached capture mixer while the lock is
 * held.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gc {

int AudioMixer::Play(AudioClip clip, float volume, bool loop) {
    if (!clip || clip->empty()) return 0;
    AudioClip released;  // an old clip is let go outside the lock
    std::lock_guard lock(mutex_);
    Voice* slot = nullptr;
    for (auto& v : voices_)
        if (!v.playing) {
            slot = &v;
            break;
        }
    // No voice is free: the smallest startOrder marks the one that started first, looping or not.
    if (!slot)
        slot = &*std::min_element(voices_.begin(), voices_.end(),
                                  [](const Voice& a, const Voice& b) { return a.startOrder < b.startOrder; });
    released = std::move(slot->clip);
    slot->clip = std::move(clip);
    slot->position = 0;
    slot->volume = std::max(volume, 0.f);
    slot->loop = loop;
    slot->playing = true;
    slot->id = nextId_;
    // The capture numbers its voices itself, so its id is kept here for Stop to pass on.
    slot->captureId = capture_ ? capture_->Play(slot->clip, slot->volume, loop) : 0;
    slot->startOrder = startCounter_++;
    // Wraps to 1 before the int overflows, because 0 means no voice.
    nextId_ = nextId_ == 0x7fffffff ? 1 : nextId_ + 1;
    return slot->id;
}

void AudioMixer::Stop(int id) {
    if (id <= 0) return;
    AudioClip released;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == id) {
            // A voice that has already ended here is not stopped in the capture, which may still
            // be playing it on its own clock.
            if (capture_ && v.playing) capture_->Stop(v.captureId);
            v.playing = false;
            released = std::move(v.clip);
        }
}

void AudioMixer::StopAll() {
    // Declared before the lock, so it is destroyed after the unlock and clips are freed without
    // holding up Mix.
    std::array<AudioClip, kMaxVoices> released;
    std::lock_guard lock(mutex_);
    if (capture_) capture_->StopAll();
    for (size_t i = 0; i < voices_.size(); ++i) {
        voices_[i].playing = false;
        released[i] = std::move(voices_[i].clip);
    }
}

bool AudioMixer::IsPlaying(int id) const {
    if (id <= 0) return false;
    std::lock_guard lock(mutex_);
    for (const auto& v : voices_)
        if (v.id == id) return v.playing;
    return false;
}

int AudioMixer::PlayingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing; }));
}

void AudioMixer::SetMasterVolume(float volume) {
    master_.store(std::clamp(volume, 0.f, 1.f), std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    if (capture_) capture_->SetMasterVolume(volume);
}

void AudioMixer::SetCapture(AudioMixer* capture) {
    std::lock_guard lock(mutex_);
    // Calls into the capture take its mutex while this one is held, so a chain of captures must
    // not lead back to this mixer.
    capture_ = capture;
    if (capture_) capture_->SetMasterVolume(MasterVolume());
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    {
        std::lock_guard lock(mutex_);
        for (auto& v : voices_) {
            if (!v.playing) continue;
            // Play refuses empty clips and the stop calls clear playing before they take the clip,
            // so a playing voice has at least one sample, even after a loop wraps to 0.
            const float* samples = v.clip->data();
            const size_t length = v.clip->size();
            for (int f = 0; f < frames; ++f) {
                if (v.position >= length) {
                    if (!v.loop) {
                        v.playing = false;
                        break;
                    }
                    v.position = 0;
                }
                const float s = samples[v.position++] * v.volume;
                out[2 * f] += s;
                out[2 * f + 1] += s;
            }
            // Catches a clip that ends exactly with the buffer, such as 512 samples in 512 frames;
            // otherwise IsPlaying would stay true until the next call.
            if (!v.loop && v.position >= length) v.playing = false;
        }
    }
    const float master = master_.load(std::memory_order_relaxed);
    for (int f = 0; f < frames; ++f) {
        float& l = out[2 * f];
        float& r = out[2 * f + 1];
        l *= master;
        r *= master;
        // Both channels share one peak and one gain, so limiting does not shift the stereo
        // balance.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak >= envelope_) {
            envelope_ = peak;
            hold_ = kHoldSamples;
        } else if (hold_ > 0) {
            --hold_;
        } else {
            envelope_ *= kRelease;
        }
        if (envelope_ <= kKnee) {
            envelope_ = 0.f;  // levels under the knee need no memory, and decay stays out of denormals
            continue;
        }
        // Soft knee: the held level x maps to kKnee + (1 - kKnee) * y / (1 + y) with
        // y = (x - kKnee) / (1 - kKnee), slope 1 at the knee and below 1 for any x.
        const float y = (envelope_ - kKnee) / (1.f - kKnee);
        // A held level of 1.0 gives y = 1 and an output level of 0.6 + 0.4 / 2 = 0.8, so the gain
        // is 0.8; a level of 1.4 gives y = 2, about 0.867 out and a gain near 0.62.
        const float gain = (kKnee + (1.f - kKnee) * y / (1.f + y)) / envelope_;
        // The release step scales the level after the comparison, so it can fall just under the
        // current peak; the clamp holds the range even then.
        l = std::clamp(l * gain, -1.f, 1.f);
        r = std::clamp(r * gain, -1.f, 1.f);
    }
}

}  // namespace gc
