/*
 * Reads JSON scores, renders each into one looping buffer and cross-fades the loops on the mixer.
 * SetTrack only marks which voices are leaving; the next Update asks ClipOf for the new track's
 * clip, starts it silent and moves the fades. ClipOf returns nothing until a countdown of slices,
 * worked out from the score before rendering starts, runs out. That countdown has to agree with
 * how ScoreRender::Run divides the notes, so Slices and Run must change together.
 */
#include "platform/audio/Music.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

namespace gc {
namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// A note's sound: its instrument at its key, length and velocity.
SoundParams NoteSound(const Score& score, const Score::Note& n, double beatSeconds) {
    SoundParams p = score.instruments[static_cast<size_t>(n.instrument)];
    if (n.key > 0) {
        // Key 69 is 440 Hz and 12 keys are an octave. Key 81 on an instrument sweeping from 220 to
        // 110 Hz gives a ratio of 4, so the sweep runs from 880 to 440.
        const float ratio = 440.f * std::exp2((n.key - 69) / 12.f) / p.frequency;
        p.frequency *= ratio;
        if (p.frequencyEnd > 0) p.frequencyEnd *= ratio;
    }
    // The note's length replaces the instrument's own duration: one beat at 120 bpm is 0.5 s. The
    // floor keeps very short notes from vanishing.
    p.duration = std::max(0.01f, static_cast<float>(n.length * beatSeconds));
    p.volume *= n.velocity;
    return p;
}

}  // namespace

// Everything is gathered in a local score and moved to `out` at the end, so a refused text leaves
// `out` as it was.
bool ParseScore(const std::string& text, Score& out, std::string* error) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Fail(error, "score: not a JSON object");
    Score s;
    if (!j.contains("bpm") || !j["bpm"].is_number() || !j.contains("beats") || !j["beats"].is_number())
        return Fail(error, "score: 'bpm' and 'beats' must be numbers");
    s.bpm = j["bpm"].get<float>();
    s.beats = j["beats"].get<float>();
    // Written as negated ranges so that NaN, which fails every comparison, is refused too.
    if (!(s.bpm >= 20 && s.bpm <= 400) || !(s.beats > 0 && s.beats <= 1024))
        return Fail(error, "score: 'bpm' must be 20..400 and 'beats' 1..1024");
    if (!j.contains("instruments") || !j["instruments"].is_object()) return Fail(error, "score: 'instruments' must be an object");
    // Runs parallel to s.instruments: a name's index here is the index a note stores.
    std::vector<std::string> names;
    for (const auto& [name, params] : j["instruments"].items()) {
        SoundParams p;
        std::string why;
        if (!ParseSoundParams(params, p, &why)) return Fail(error, "score: instrument '" + name + "': " + why);
        names.push_back(name);
        s.instruments.push_back(std::move(p));
    }
    if (!j.contains("notes") || !j["notes"].is_array()) return Fail(error, "score: 'notes' must be an array");
    for (const auto& n : j["notes"]) {
        if (!n.is_array() || n.size() != 5 || !n[0].is_string() || !n[1].is_number() || !n[2].is_number_integer() ||
            !n[3].is_number() || !n[4].is_number())
            return Fail(error, "score: a note is [instrument, beat, key, length, velocity]");
        Score::Note note;
        auto it = std::find(names.begin(), names.end(), n[0].get<std::string>());
        if (it == names.end()) return Fail(error, "score: no instrument '" + n[0].get<std::string>() + "'");
        note.instrument = static_cast<int>(it - names.begin());
        note.beat = n[1].get<float>();
        note.key = n[2].get<int>();
        note.length = n[3].get<float>();
        note.velocity = n[4].get<float>();
        // A note must start inside the loop but may ring past its end; Run wraps the tail.
        if (!(note.beat >= 0 && note.beat < s.beats) || note.key < 0 || note.key > 127 || !(note.length > 0 && note.length <= 64) ||
            !(note.velocity >= 0 && note.velocity <= 1))
            return Fail(error, "score: a note's beat, key, length or velocity is out of range");
        s.notes.push_back(note);
    }
    out = std::move(s);
    return true;
}

bool LoadScore(const std::string& path, Score& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseScore(text, out, error);
}

// Replays Run's loop with lengths alone. With 24000 samples a slice, notes of 10000, 10000, 10000
// and 5000 take two slices: the first ends at 30000, once the limit is passed. A score without
// notes still counts as one.
int ScoreRender::Slices(const Score& score, int sampleRate, int samples) {
    if (std::lround(score.beats * 60.0 / score.bpm * sampleRate) <= 0) return 0;
    const double beatSeconds = 60.0 / score.bpm;
    int slices = 0;
    size_t next = 0;
    do {
        ++slices;
        for (int made = 0; next < score.notes.size() && made < samples;)
            made += SynthLength(NoteSound(score, score.notes[next++], beatSeconds), sampleRate);
    } while (next < score.notes.size());
    return slices;
}

ScoreRender::ScoreRender(Score score, int sampleRate, size_t keptSamples)
    : score_(std::move(score)), rate_(sampleRate), keptLeft_(keptSamples) {
    const double seconds = score_.beats * 60.0 / score_.bpm;
    out_.assign(static_cast<size_t>(std::lround(seconds * rate_)), 0.f);
    const size_t count = score_.notes.size();
    // The note count stands for "no repeat". For notes A B A A the list becomes 2, 4, 3, 4: each
    // entry points to the nearest later match in list order, so samples pass from one repeat to
    // the next.
    again_.assign(count, count);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j) {
            const Score::Note &a = score_.notes[i], &b = score_.notes[j];
            if (a.instrument == b.instrument && a.key == b.key && a.length == b.length && a.velocity == b.velocity) {
                again_[i] = j;
                break;
            }
        }
}

void ScoreRender::Run(int samples) {
    const double beatSeconds = 60.0 / score_.bpm;
    const size_t total = out_.size();
    int made = 0;
    // The test of `total` keeps the modulo below from dividing by zero; ClipOf turns such scores
    // away before rendering.
    while (!Done() && made < samples && total > 0) {
        const size_t i = next_++;
        const Score::Note& n = score_.notes[i];
        std::vector<float> note;
        if (auto it = kept_.find(i); it != kept_.end()) {
            note = std::move(it->second);
            kept_.erase(it);
            // Samples taken out of the store give their room back, and may be stored again below
            // for the next repeat.
            keptLeft_ += note.size();
        } else {
            note = Synthesize(NoteSound(score_, n, beatSeconds), rate_);
        }
        // Beat 3 at 120 bpm and 48000 samples a second starts at sample 72000. The modulo covers a
        // start that rounds up to the loop's very end.
        size_t at = static_cast<size_t>(std::lround(n.beat * beatSeconds * rate_)) % total;
        for (float v : note) {
            out_[at] += v;
            if (++at == total) at = 0;
        }
        // Reused notes count as made, as they do in Slices, and the size is read before the move
        // below empties the buffer.
        made += static_cast<int>(note.size());
        if (again_[i] < score_.notes.size() && note.size() <= keptLeft_) {
            keptLeft_ -= note.size();
            kept_[again_[i]] = std::move(note);
        }
    }
    // Clamped only after the last note, since a partial sum beyond full scale can still be brought
    // back by later notes.
    if (Done())
        for (float& v : out_) v = std::clamp(v, -1.f, 1.f);
}

void MusicPlayer::SetTrack(const std::string& name) {
    if (name == track_) return;
    track_ = name;
    // A track coming back while it fades out fades in again from where it is.
    bool kept = false;
    for (Voice& v : voices_) {
        // At most one voice stays. Going from A to B and back while A is at 0.4 picks A up again
        // at 0.4.
        v.leaving = kept || v.name != name;
        kept = kept || !v.leaving;
    }
}

void MusicPlayer::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (Voice& v : voices_) mixer_.SetPaused(v.id, paused);
}

int MusicPlayer::voice() const {
    for (const Voice& v : voices_)
        if (!v.leaving) return v.id;
    return 0;
}

AudioClip MusicPlayer::ClipOf(const std::string& name, bool audible) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    // A cached clip is returned even when nothing listens, but rendering and its countdown stand
    // still.
    if (!audible) return nullptr;
    if (rendering_ != name || !render_) {
        Score score;
        std::string why;
        if (!LoadScore(dir_ + "/" + name + ".json", score, &why)) {
            Log::Error("music " + name + ": " + why);
            // The empty entry stops the file from being read and the error logged again every
            // frame.
            clips_[name] = nullptr;
            return nullptr;
        }
        slicesLeft_ = ScoreRender::Slices(score, AudioDevice::kSampleRate, kRenderSamplesPerFrame);
        if (slicesLeft_ <= 0) {
            Log::Error("music " + name + ": the loop is too short to hold a sample");
            clips_[name] = nullptr;
            return nullptr;
        }
        rendering_ = name;
        render_ = std::make_unique<ScoreAhead>(std::move(score), AudioDevice::kSampleRate);
    }
    // It comes in on the same frame wherever it is made, so a recording sounds the same.
    render_->Step(kRenderSamplesPerFrame);
    // The frame that loads the score counts as the first slice, so three slices give nothing twice
    // and the clip on the third call. Take then waits for any work still left.
    if (--slicesLeft_ > 0) return nullptr;
    AudioClip clip = std::make_shared<const std::vector<float>>(render_->Take());
    render_.reset();
    rendering_.clear();
    clips_[name] = clip;
    return clip;
}

void MusicPlayer::Update(float dt, bool audible) {
    dt = std::max(dt, 0.f);
    if (!track_.empty() && voice() == 0) {
        if (AudioClip clip = ClipOf(track_, audible)) {
            PlayOptions o;
            o.bus = AudioMixer::kMusic;
            o.paused = paused_;
            if (const int id = mixer_.Play(clip, 0.f, true, o)) voices_.push_back({track_, id, 0.f, false});
        }
    }
    if (paused_) return;  // fades wait with the music
    const float duckTarget = ducked_ ? kDuckLevel : 1.f;
    // The whole way between 1 and 0.2 takes 0.15 s down and 0.9 s up. A 0.03 s frame lowers the
    // level by 0.16, and min and max stop it at the target.
    const float duckStep = dt / (ducked_ ? kDuckSeconds : kUnduckSeconds) * (1.f - kDuckLevel);
    duck_ = duck_ < duckTarget ? std::min(duckTarget, duck_ + duckStep) : std::max(duckTarget, duck_ - duckStep);
    const float step = dt / kFadeSeconds;
    for (Voice& v : voices_) {
        v.fade = v.leaving ? std::max(0.f, v.fade - step) : std::min(1.f, v.fade + step);
        mixer_.SetVolume(v.id, kVolume * v.fade * duck_);
        if (v.leaving && v.fade <= 0) mixer_.Stop(v.id);
    }
    // A voice the mixer no longer plays is dropped as well; if it was the current track's, the
    // next Update starts that track anew.
    std::erase_if(voices_, [&](const Voice& v) { return (v.leaving && v.fade <= 0) || !mixer_.IsPlaying(v.id); });
}

// The track name is kept, so a later Update would start it again.
void MusicPlayer::StopAll() {
    for (Voice& v : voices_) mixer_.Stop(v.id);
    voices_.clear();
}

}  // namespace gc
