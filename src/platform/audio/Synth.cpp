/*
 * Turns a sound's parameters into float samples, one at a time: a swept, stepped and wobbled
 * frequency advances a phase, the phase picks the waveform's level, and noise, envelope and volume
 * shape it. SynthStream carries phase, sweep and noise state from one Run to the next, so the
 * samples do not depend on how the work is split. Synthesize is the same stream run to its end.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gc {
namespace {

constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

Wave WaveFromName(const std::string& name) {
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "triangle") return Wave::Triangle;
    if (name == "noise") return Wave::Noise;
    // "sine" and any unknown name end here.
    return Wave::Sine;
}

// xorshift32: cheap and the same on every platform, unlike std:: distributions.
struct Noise {
    // Must not be zero, or xorshift would return zero for ever.
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

struct Envelope {
    float attack, decay, sustain, release, duration;

    Envelope(const SoundParams& p) : sustain(std::clamp(p.sustain, 0.f, 1.f)), duration(p.duration) {
        attack = std::max(p.attack, 0.f);
        decay = std::max(p.decay, 0.f);
        release = std::max(p.release, 0.f);
        // Short sounds squeeze the stages proportionally rather than cutting the release off.
        float total = attack + decay + release;
        // Attack 0.1, decay 0.1 and release 0.2 in a 0.2 s sound are halved to 0.05, 0.05 and 0.1.
        if (total > duration && total > 0) {
            float k = duration / total;
            attack *= k;
            decay *= k;
            release *= k;
        }
    }

    // A stage of zero length is never entered for t from 0 up, so neither division meets a zero.
    float Held(float t) const {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.f - (1.f - sustain) * (t - attack) / decay;
        return sustain;
    }

    // The release falls from the level reached when it starts. With duration 0.2, release 0.1 and
    // a held level of 0.7, t = 0.15 gives 0.35.
    float At(float t) const {
        float releaseStart = duration - release;
        if (t < releaseStart || release <= 0) return Held(t);
        return Held(releaseStart) * std::max(0.f, (duration - t) / release);
    }
};

}  // namespace

std::vector<float> Synthesize(const SoundParams& p, int sampleRate) {
    SynthStream stream(p, sampleRate);
    while (!stream.Done()) stream.Run(1 << 20);
    return stream.Take();
}

// ScoreRender::Slices counts on this being exactly the number of samples Synthesize returns.
int SynthLength(const SoundParams& p, int sampleRate) {
    if (sampleRate <= 0 || !(p.duration > 0)) return 0;
    return static_cast<int>(std::lround(static_cast<double>(p.duration) * sampleRate));
}

SynthStream::SynthStream(const SoundParams& p, int sampleRate) : p_(p), rate_(sampleRate) {
    if (sampleRate <= 0 || !(p.duration > 0)) return;
    count_ = SynthLength(p, sampleRate);
    out_.resize(static_cast<size_t>(count_));
    wave_ = static_cast<int>(WaveFromName(p.waveform));
    noiseMix_ = std::clamp(p.noise, 0.f, 1.f);
    sweep_ = p.frequencyEnd > 0;
    // Exponential sweep, sounds even across octaves: the frequency factor grows by the same
    // ratio every sample, ratio^(1 / samples-per-duration).
    if (sweep_) sweepStep_ = std::pow(static_cast<double>(p.frequencyEnd) / p.frequency, 1.0 / (static_cast<double>(p.duration) * sampleRate));
    // Semitone offsets become frequency factors: 0, 4 and 7 give 1, about 1.26 and about 1.5.
    for (float n : p.notes) noteFactor_.push_back(std::exp2(n / 12.0));
    fade_ = std::max(1, sampleRate / 500);  // 2 ms edge fade against clicks
    nyquist_ = sampleRate * 0.5;
    Noise rng{noise_};
    // Drawn here so the first half cycle already has a level.
    held_ = rng.Next();  // sample-and-hold value for the pitched noise waveform
    noise_ = rng.state;
}

void SynthStream::Run(int samples) {
    const int end = std::min(count_, next_ + std::max(samples, 0));
    const Envelope env(p_);
    Noise rng{noise_};
    const Wave wave = static_cast<Wave>(wave_);
    for (int i = next_; i < end; ++i) {
        // Taken from the index, not summed, so rounding does not build up over a long sound.
        const double t = static_cast<double>(i) / rate_;
        const double progress = t / p_.duration;

        // The factor is used before it grows, so the first sample has the starting frequency. A
        // sweep from 880 to 440 Hz is near 622 halfway.
        double freq = p_.frequency * sweepFactor_;
        sweepFactor_ *= sweepStep_;
        // The notes share the duration equally: with three, progress 0.5 picks the second. The min
        // guards against progress rounding up to 1.
        if (!noteFactor_.empty())
            freq *= noteFactor_[std::min(noteFactor_.size() - 1, static_cast<size_t>(progress * noteFactor_.size()))];
        // Single precision where the result is a float sample anyway: a third of the cost.
        if (p_.vibrato > 0 && p_.vibratoRate > 0)
            freq *= std::exp2(p_.vibrato * std::sin(static_cast<float>(std::fmod(p_.vibratoRate * t, 1.0) * kTwoPi)) / 12.0f);
        // At half the sample rate the phase moves at most half a cycle per sample, so the noise
        // test below cannot miss a half-cycle boundary.
        freq = std::min(freq, nyquist_);

        const double before = phase_;
        phase_ += freq / rate_;
        phase_ -= std::floor(phase_);
        const double phase = phase_;

        float tone = 0;
        switch (wave) {
            case Wave::Sine: tone = std::sin(static_cast<float>(kTwoPi * phase)); break;
            case Wave::Square: tone = phase < 0.5 ? 0.7f : -0.7f; break;  // squares sound louder; even them out
            case Wave::Saw: tone = static_cast<float>(2.0 * phase - 1.0) * 0.8f; break;
            case Wave::Triangle: tone = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5)); break;
            case Wave::Noise:
                // A new random level every half cycle, so the frequency colours the noise.
                if (phase < before || (before < 0.5 && phase >= 0.5)) held_ = rng.Next();
                tone = held_;
                break;
        }
        float s = tone;
        // Drawn only when noise is mixed in, from the same generator as the noise waveform.
        if (noiseMix_ > 0) s = (1.f - noiseMix_) * tone + noiseMix_ * rng.Next();

        // Rises from 0 at the first sample and returns to 0 at the last; with a fade of 96
        // samples, sample 48 is at half level.
        float edge = std::min({1.f, static_cast<float>(i) / fade_, static_cast<float>(count_ - 1 - i) / fade_});
        s *= env.At(static_cast<float>(t)) * p_.volume * edge;
        out_[static_cast<size_t>(i)] = std::clamp(s, -1.f, 1.f);
    }
    // Saved so the next Run continues the random sequence instead of repeating it.
    noise_ = rng.state;
    next_ = end;
}

}  // namespace gc
