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
    return Wave::Sine;
}

// xorshift32: cheap and the same on every platform, unlike std:: distributions.
struct Noise {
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
        if (total > duration && total > 0) {
            float k = duration / total;
            attack *= k;
            decay *= k;
            release *= k;
        }
    }

    float Held(float t) const {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.f - (1.f - sustain) * (t - attack) / decay;
        return sustain;
    }

    float At(float t) const {
        float releaseStart = duration - release;
        if (t < releaseStart || release <= 0) return Held(t);
        return Held(releaseStart) * std::max(0.f, (duration - t) / release);
    }
};

}  // namespace

std::vector<float> Synthesize(const SoundParams& p, int sampleRate) {
    if (sampleRate <= 0 || !(p.duration > 0)) return {};
    const int count = static_cast<int>(std::lround(static_cast<double>(p.duration) * sampleRate));
    std::vector<float> out(static_cast<size_t>(count));
    if (count == 0) return out;

    const Wave wave = WaveFromName(p.waveform);
    const Envelope env(p);
    const float noiseMix = std::clamp(p.noise, 0.f, 1.f);
    const bool sweep = p.frequencyEnd > 0;
    const double sweepRatio = sweep ? static_cast<double>(p.frequencyEnd) / p.frequency : 1.0;
    const int fade = std::max(1, sampleRate / 500);  // 2 ms edge fade against clicks
    const double nyquist = sampleRate * 0.5;

    Noise rng;
    float held = rng.Next();  // sample-and-hold value for the pitched noise waveform
    double phase = 0;

    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double progress = t / p.duration;

        // Exponential sweep: sounds even across octaves, unlike a linear one.
        double freq = p.frequency * (sweep ? std::pow(sweepRatio, progress) : 1.0);
        if (!p.notes.empty()) {
            size_t step = std::min(p.notes.size() - 1, static_cast<size_t>(progress * p.notes.size()));
            freq *= std::exp2(p.notes[step] / 12.0);
        }
        if (p.vibrato > 0 && p.vibratoRate > 0)
            freq *= std::exp2(p.vibrato * std::sin(kTwoPi * p.vibratoRate * t) / 12.0);
        freq = std::min(freq, nyquist);

        const double before = phase;
        phase += freq / sampleRate;
        phase -= std::floor(phase);

        float tone = 0;
        switch (wave) {
            case Wave::Sine: tone = static_cast<float>(std::sin(kTwoPi * phase)); break;
            case Wave::Square: tone = phase < 0.5 ? 0.7f : -0.7f; break;  // squares sound louder; even them out
            case Wave::Saw: tone = static_cast<float>(2.0 * phase - 1.0) * 0.8f; break;
            case Wave::Triangle: tone = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5)); break;
            case Wave::Noise:
                // A new random level every half cycle, so the frequency colours the noise.
                if (phase < before || (before < 0.5 && phase >= 0.5)) held = rng.Next();
                tone = held;
                break;
        }
        float s = tone;
        if (noiseMix > 0) s = (1.f - noiseMix) * tone + noiseMix * rng.Next();

        float edge = std::min({1.f, static_cast<float>(i) / fade, static_cast<float>(count - 1 - i) / fade});
        s *= env.At(static_cast<float>(t)) * p.volume * edge;
        out[static_cast<size_t>(i)] = std::clamp(s, -1.f, 1.f);
    }
    return out;
}

}  // namespace gc
