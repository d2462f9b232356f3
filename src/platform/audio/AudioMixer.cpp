/*
 * Adds mono clips into interleaved stereo through a fixed set of voices, which callers and the
 * audio callback share under one mutex. Play fills a voice and returns an id, by which the other
 * calls find it; an id whose voice was reused matches nothing. Mix sums the voices, applies the
 * master volume and then limits the peaks. Playback and level changes are also passed to a capture
 * mixer, if set, which gives its own ids, kept in captureId.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gc {

int AudioMixer::Play(AudioClip clip, float volume, bool loop, const PlayOptions& options) {
    // 0 means nothing was started; calls that take an id ignore it.
    if (!clip || clip->empty()) return 0;
    AudioClip released;  // an old clip is let go outside the lock
    std::lock_guard lock(mutex_);
    const int bus = std::clamp(options.bus, 0, kBuses - 1);
    auto oldest = [](const Voice& a, const Voice& b) { return a.startOrder < b.startOrder; };
    Voice* slot = nullptr;
    if (options.maxSame > 0) {
        // A crowd of one sound (a volley of coins) stays a few voices: the newest replace the oldest.
        Voice* first = nullptr;
        int same = 0;
        for (auto& v : voices_)
            if (v.playing && v.clip == clip) {
                ++same;
                if (!first || oldest(v, *first)) first = &v;
            }
        // With maxSame 3 and three already playing, the fourth takes over the one started first.
        if (same >= options.maxSame) {
            slot = first;
            // Stopped by its own id, so that the capture drops the same voice.
            if (capture_) capture_->Stop(slot->captureId);
        }
    }
    for (auto& v : voices_) {
        if (slot) break;
        if (!v.playing) slot = &v;
    }
    // All busy: the oldest one-shot goes; a loop (the music) only when every voice is one.
    if (!slot)
        slot = &*std::min_element(voices_.begin(), voices_.end(), [&](const Voice& a, const Voice& b) {
            // Sorts one-shots before loops, and within each kind the earliest start first.
            return a.loop != b.loop ? !a.loop : oldest(a, b);
        });
    released = std::move(slot->clip);
    slot->clip = std::move(clip);
    slot->position = 0;
    slot->fraction = 0;
    slot->volume = std::max(volume, 0.f);
    // Starts at the target level, so a new sound keeps its sharp attack; only later changes glide.
    slot->gain = slot->volume * busGain_[static_cast<size_t>(bus)];
    // Mix steps forward by this rate, so zero and negative values fall back to normal speed.
    slot->rate = options.rate > 0 ? options.rate : 1.f;
    slot->bus = bus;
    slot->paused = options.paused;
    slot->loop = loop;
    slot->playing = true;
    slot->id = nextId_;
    // Uses slot->clip, because the parameter was moved from above.
    slot->captureId = capture_ ? capture_->Play(slot->clip, slot->volume, loop, options) : 0;
    // Age has its own counter, as ids start over at 1 and would then sort wrongly.
    slot->startOrder = startCounter_++;
    // Skips 0 and negative numbers, which mean no sound.
    nextId_ = nextId_ == 0x7fffffff ? 1 : nextId_ + 1;
    return slot->id;
}

int AudioMixer::PlayingCount(const AudioClip& clip) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.playing && v.clip == clip; }));
}

void AudioMixer::SetPaused(int id, bool paused) {
    if (id <= 0) return;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == id && v.playing) {
            // A paused voice still counts as playing: it keeps its slot and its place in the clip.
            v.paused = paused;
            if (capture_) capture_->SetPaused(v.captureId, paused);
        }
}

void AudioMixer::SetVolume(int id, float volume) {
    if (id <= 0) return;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == id && v.playing) {
            // Only the wanted volume changes here; Mix moves the gain toward it.
            v.volume = std::max(volume, 0.f);
            if (capture_) capture_->SetVolume(v.captureId, volume);
        }
}

void AudioMixer::SetBusGain(int bus, float gain) {
    if (bus < 0 || bus >= kBuses) return;
    std::lock_guard lock(mutex_);
    busGain_[static_cast<size_t>(bus)] = std::clamp(gain, 0.f, 1.f);
    if (capture_) capture_->SetBusGain(bus, gain);
}

float AudioMixer::BusGain(int bus) const {
    if (bus < 0 || bus >= kBuses) return 0;
    std::lock_guard lock(mutex_);
    return busGain_[static_cast<size_t>(bus)];
}

bool AudioMixer::HasCapture() const {
    std::lock_guard lock(mutex_);
    return capture_ != nullptr;
}

void AudioMixer::Stop(int id) {
    if (id <= 0) return;
    // Declared before the lock and so destroyed after it: freeing a clip does not hold up the
    // audio callback.
    AudioClip released;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == id) {
            if (capture_ && v.playing) capture_->Stop(v.captureId);
            v.playing = false;
            released = std::move(v.clip);
        }
}

void AudioMixer::StopAll() {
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
    // Atomic, so that Mix can read it outside the lock; the lock below is for the capture pointer.
    master_.store(std::clamp(volume, 0.f, 1.f), std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    if (capture_) capture_->SetMasterVolume(volume);
}

void AudioMixer::SetCapture(AudioMixer* capture) {
    std::lock_guard lock(mutex_);
    capture_ = capture;
    if (capture_) {
        // A new capture takes over the current levels but not the voices already playing: it gets
        // the sounds started from here on.
        capture_->SetMasterVolume(MasterVolume());
        for (int b = 0; b < kBuses; ++b) capture_->SetBusGain(b, busGain_[static_cast<size_t>(b)]);
    }
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    // Cleared first because voices add to the buffer; with none playing, the result is silence.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    {
        std::lock_guard lock(mutex_);
        for (auto& v : voices_) {
            if (!v.playing || v.paused) continue;
            const float* samples = v.clip->data();
            const size_t length = v.clip->size();
            const float target = v.volume * busGain_[static_cast<size_t>(v.bus)];
            for (int f = 0; f < frames; ++f) {
                // Checked before each read, so a looping clip can wrap several times within one
                // buffer.
                if (v.position >= length) {
                    if (!v.loop) {
                        v.playing = false;
                        break;
                    }
                    v.position = 0;
                }
                if (v.gain != target) {  // a glide of about 5 ms
                    // A sudden jump in volume would be heard as a click, so the gain closes part
                    // of the gap on each sample.
                    v.gain += (target - v.gain) * kGlide;
                    // The steps shrink without ever quite arriving, so a tiny rest is snapped to
                    // the target.
                    if (std::fabs(target - v.gain) < 1e-4f) v.gain = target;
                }
                float s;
                if (v.rate == 1.f) {
                    s = samples[v.position++] * v.gain;
                } else {
                    // Between two samples; past the end a loop reads its start, a one-shot silence.
                    const size_t next = v.position + 1 < length ? v.position + 1 : (v.loop ? 0 : v.position);
                    const float a = samples[v.position], b = next == v.position ? 0.f : samples[next];
                    // Samples 0.2 and 0.4 at fraction 0.5 give 0.3.
                    s = (a + (b - a) * static_cast<float>(v.fraction)) * v.gain;
                    v.fraction += v.rate;
                    const double whole = std::floor(v.fraction);
                    // Fraction 0.75 plus rate 1.5 is 2.25: move on two samples and keep 0.25.
                    v.position += static_cast<size_t>(whole);
                    v.fraction -= whole;
                }
                out[2 * f] += s;
                out[2 * f + 1] += s;
            }
            // A one-shot that ends exactly with the buffer is marked finished now, not on the next
            // call.
            if (!v.loop && v.position >= length) v.playing = false;
        }
    }
    const float master = master_.load(std::memory_order_relaxed);
    for (int f = 0; f < frames; ++f) {
        float& l = out[2 * f];
        float& r = out[2 * f + 1];
        l *= master;
        r *= master;
        // The louder channel sets one gain for both, so the stereo balance does not shift.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // A rise is followed at once; after it the level is held for kHoldSamples and then falls
        // by kRelease per sample, which keeps the gain from following each wave.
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
        // For example, with a knee of 0.8 a level of 1.2 gives y = 2 and maps to 0.8 + 0.2 * 2 / 3
        // = 0.933, so the gain is about 0.78.
        const float gain = (kKnee + (1.f - kKnee) * y / (1.f + y)) / envelope_;
        l = std::clamp(l * gain, -1.f, 1.f);
        r = std::clamp(r * gain, -1.f, 1.f);
    }
}

}  // namespace gc
