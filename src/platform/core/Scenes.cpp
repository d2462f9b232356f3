/*
 * Replaces the active scene, either by running the loader in one go or by switching to a
 * preparation built in slices beforehand. Requests only record an index or start a preparation;
 * ProcessLoad, called once a frame, advances that work and makes the switch. Both routes end in
 * Enter, which empties the world before the new scene is built. A preparation moves from ahead_ or
 * preparation_ to spent_ when it is used, and is then let go over later frames.
 */
#include "platform/core/Scenes.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gc {

void Scenes::SetBuild(std::vector<std::string> scenePaths, Loader loader, Preparer preparer) {
    build_ = std::move(scenePaths);
    loader_ = std::move(loader);
    preparer_ = std::move(preparer);
}

void Scenes::Unload() {
    for (Subsystem* s : subsystems_) s->OnSceneUnloading(engine_);
    world_.UnloadScene();
}

bool Scenes::LoadNow(int buildIndex, std::string* error) {
    if (buildIndex < 0 || buildIndex >= countInBuild()) {
        if (error) *error = "no scene with build index " + std::to_string(buildIndex);
        return false;
    }
    if (!LoadFileNow(build_[static_cast<size_t>(buildIndex)], error)) return false;
    // Enter looks the index up by path, so a path listed twice would give the last match; this
    // restores the one requested.
    active_ = buildIndex;
    return true;
}

bool Scenes::LoadFileNow(const std::string& path, std::string* error) {
    if (!loader_) {
        if (error) *error = "no scene loader";
        return false;
    }
    return Enter(path, [&](std::string* err) { return loader_(engine_, path, err); }, error);
}

// The old scene is gone before `build` runs, so a failed build does not bring it back. A path
// outside the build list leaves active_ at -1.
bool Scenes::Enter(const std::string& path, const std::function<bool(std::string*)>& build,
                   std::string* error) {
    Unload();
    world_.BeginScene();
    active_ = -1;
    for (int i = 0; i < countInBuild(); ++i)
        if (build_[static_cast<size_t>(i)] == path) active_ = i;
    activeName_ = path;
    return build(error);
}

void Scenes::Prepare(int buildIndex) {
    if (!preparer_ || !preparedLoads_ || buildIndex < 0 || buildIndex >= countInBuild()) return;
    // Asking again for the same scene keeps the work already done.
    if (ahead_ && aheadIndex_ == buildIndex) return;
    ahead_ = preparer_(engine_, build_[static_cast<size_t>(buildIndex)]);
    aheadIndex_ = buildIndex;
    constexpr size_t kFrames = 60;
    // 600 units give 10 a frame; under 60 the division gives 0, so the minimum of 1 keeps it
    // moving.
    aheadShare_ = ahead_ ? std::max<size_t>(1, ahead_->remaining() / kFrames) : 0;
}

std::shared_ptr<AsyncOperation> Scenes::LoadAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    op->framesLeft_ = 4;  // the work is spread over a few frames, reporting progress
    asyncOp_ = op;
    preparation_.reset();
    if (ahead_ && aheadIndex_ == buildIndex)
        preparation_ = std::move(ahead_);  // what was built ahead is the load's start
    else if (preparer_ && preparedLoads_ && buildIndex >= 0 && buildIndex < countInBuild())
        preparation_ = preparer_(engine_, build_[static_cast<size_t>(buildIndex)]);
    ahead_.reset();
    return op;
}

void Scenes::ProcessLoad() {
    if (spent_ && spent_->DropSome()) spent_.reset();
    bool switchNow = false;
    if (asyncOp_ && !asyncOp_->done_) {
        // From 4, three calls report about 0.3, 0.6 and 0.9; the fourth requests the switch.
        if (--asyncOp_->framesLeft_ > 0) {
            asyncOp_->progress_ = std::min(0.9f, asyncOp_->progress_ + 0.3f);
            // An even share of what is left over this frame and those still to come; the switch
            // counts as half a frame, as it also instantiates.
            if (preparation_) {
                const size_t halves = 2 * static_cast<size_t>(asyncOp_->framesLeft_) + 1;
                // Rounded up: 70 units with 3 frames left give 140 / 7 = 20, then 20 and 20,
                // leaving 10 for the switch.
                preparation_->Step((2 * preparation_->remaining() + halves - 1) / halves);
            }
        } else {
            pending_ = asyncOp_->buildIndex_;
            switchNow = preparation_ != nullptr;
        }
    }
    if (pending_ < 0) {
        if (ahead_ && ahead_->remaining() > 0) ahead_->Step(aheadShare_);
        return;
    }
    int index = pending_;
    // Cleared before loading, so a Load requested during the build stays pending for the next
    // call.
    pending_ = -1;
    if (!switchNow && !preparation_ && ahead_ && aheadIndex_ == index) {
        preparation_ = std::move(ahead_);
        switchNow = true;
    }
    ahead_.reset();
    std::string err;
    bool loaded;
    if (switchNow) {
        // The template trees it built go over the next frames: dropping them is work too.
        spent_ = std::move(preparation_);
        loaded = Enter(build_[static_cast<size_t>(index)], [&](std::string* e) { return spent_->Switch(e); }, &err);
        if (loaded) active_ = index;
    } else {
        loaded = LoadNow(index, &err);
    }
    if (!loaded) Log::Error("scene load failed: " + err);
    // A failed load also counts as done, so isDone() does not tell success.
    if (asyncOp_ && asyncOp_->buildIndex_ == index) {
        asyncOp_->progress_ = 1;
        asyncOp_->done_ = true;
        asyncOp_.reset();
        preparation_.reset();
    }
}

void Scenes::DropPreparations() {
    preparation_.reset();  // they hold template trees of their own
    ahead_.reset();
    spent_.reset();
}

}  // namespace gc
