#include <atomic>
#include <thread>

#include "platform/audio/Music.h"

namespace gc {

// The worker renders the whole loop at once; a track changed meanwhile stops it between notes.
struct ScoreAhead::State {
    explicit State(ScoreRender r) : render(std::move(r)) {}
    ScoreRender render;
    std::atomic<bool> stop{false};
    std::thread worker;
};

ScoreAhead::ScoreAhead(Score score, int sampleRate) : state_(new State(ScoreRender(std::move(score), sampleRate))) {
    State* s = state_.get();
    s->worker = std::thread([s] {
        while (!s->stop && !s->render.Done()) s->render.Run(4800);
    });
}

ScoreAhead::~ScoreAhead() {
    state_->stop = true;
    if (state_->worker.joinable()) state_->worker.join();
}

void ScoreAhead::Step(int) {}

std::vector<float> ScoreAhead::Take() {
    if (state_->worker.joinable()) state_->worker.join();
    while (!state_->render.Done()) state_->render.Run(1 << 20);
    return state_->render.Take();
}

}  // namespace gc
