/*
 * Renders a music loop on the calling thread, one slice per Step; Take finishes whatever notes are
 * left before handing the samples over.
 */
#include "platform/audio/Music.h"

namespace gc {

struct ScoreAhead::State {
    ScoreRender render;
};

ScoreAhead::ScoreAhead(Score score, int sampleRate) : state_(new State{ScoreRender(std::move(score), sampleRate)}) {}
ScoreAhead::~ScoreAhead() = default;

void ScoreAhead::Step(int samples) { state_->render.Run(samples); }

std::vector<float> ScoreAhead::Take() {
    while (!state_->render.Done()) state_->render.Run(1 << 20);
    return state_->render.Take();
}

}  // namespace gc
