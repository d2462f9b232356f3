/*
 * Drives the frame and keeps track of which live engine is current. Each frame scales the clock,
 * samples input, runs the fixed steps that are due, then takes scripts, sequences and subsystems
 * through their turns before destructions and scene loads. Script callbacks run under the guard
 * and may create or destroy objects, so the walks look each handle up again before touching what
 * it names. Shared instances and missing references are also resolved here, through the current
 * engine.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Log.h"

namespace gc {

namespace {
// The engine whose objects Refs and the scripts' shared instances resolve in: the newest live
// one, or the one a Scope names. The live engines, to fall back on whichever remains.
Engine* g_current = nullptr;
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}
// `wanted` while it lives, else the newest live engine (none left: no current engine).
void MakeCurrent(Engine* wanted) {
    const auto& live = LiveEngines();
    // `wanted` may already be destroyed, so its address is only compared here and not
    // dereferenced.
    const bool alive = std::find(live.begin(), live.end(), wanted) != live.end();
    g_current = alive ? wanted : (live.empty() ? nullptr : live.back());
}
}  // namespace

void RefBase::ThrowMissing(const char* typeName) const {
    std::string msg = "missing reference: ";
    msg += field_ ? field_ : "a reference";
    msg += " (";
    msg += typeName;
    msg += handle_.IsNull() ? ") was never set" : ") has been destroyed";
    throw MissingReference(msg);
}

void SuspendSequence(SequenceRecord* r, WaitKind kind, double seconds) {
    Engine::Current().scheduler().Suspend(r, kind, seconds);
}

Engine::Engine() {
    LiveEngines().push_back(this);
    g_current = this;
}

Engine::~Engine() {
    // Tear down as the current engine, so its objects' last callbacks resolve in their own world.
    Engine* was = g_current;
    g_current = this;
    // Preparations, objects and queued sequences go while this engine is still in the live list
    // and its members still exist; only then does it leave the list.
    scenes_.DropPreparations();
    world_.Clear();
    // Killed sequences still queued are freed here, each record once.
    scheduler_.Clear();
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // If this engine was itself the current one, it is no longer in the list, so the newest
    // remaining engine takes over.
    MakeCurrent(was);
}

namespace detail {
size_t NextTypeSlot() {
    static std::atomic<size_t> next{0};
    // Slots are numbered across the process, so a type has the same index in every engine's
    // tables.
    return next++;
}
Handle ReadInstance(size_t slot) {
    // With no engine a read gives a null handle, and a write is dropped.
    if (!g_current) return {};
    return g_current->SharedInstance(slot);
}
void WriteInstance(size_t slot, Handle h) {
    if (g_current) g_current->SharedInstance(slot) = h;
}
}  // namespace detail

Engine::Scope::Scope(Engine& engine) : previous_(g_current) { g_current = &engine; }
// The previous engine may have been destroyed inside the scope, so it is restored only if still
// live.
Engine::Scope::~Scope() { MakeCurrent(previous_); }

// Needs a current engine; HasCurrent tells whether there is one.
Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::RemoveSubsystem(Subsystem* s) {
    subsystems_.erase(std::remove(subsystems_.begin(), subsystems_.end(), s), subsystems_.end());
}

// ---------------------------------------------------------------- the frame

void Engine::DeliverTriggerEntry(GameObject& self, Collider& other) {
    Handle h = self.GetHandle();
    for (size_t i = 0; i < self.components_.size(); ++i) {
        // The last callback may have destroyed the object, so the handle is checked before `self`
        // is read. Walking by index also stands up to components being added meanwhile.
        if (!world_.objects().Get(h) || self.destroyed_) return;
        Component* c = self.components_[i].get();
        if (!c->type_->isBehaviour || !c->isActiveAndEnabled() || !c->created_) continue;
        Guard(c, "OnTriggerEntry", [&] { static_cast<Behaviour*>(c)->OnTriggerEntry(other); });
    }
}

void Engine::DeliverTriggerStay(GameObject& self, Collider& other) {
    Handle h = self.GetHandle();
    for (size_t i = 0; i < self.components_.size(); ++i) {
        if (!world_.objects().Get(h) || self.destroyed_) return;
        Component* c = self.components_[i].get();
        if (!c->type_->hasTriggerStay || !c->isActiveAndEnabled() || !c->created_) continue;
        Guard(c, "OnTriggerStay", [&] { static_cast<Behaviour*>(c)->OnTriggerStay(other); });
    }
}

void Engine::DeliverPointer(GameObject& target, bool press) {
    Handle h = target.GetHandle();
    for (size_t i = 0; i < target.components_.size(); ++i) {
        if (!world_.objects().Get(h)) return;
        Component* c = target.components_[i].get();
        if (!c->type_->isBehaviour || !c->isActiveAndEnabled()) continue;
        auto* b = static_cast<Behaviour*>(c);
        Guard(c, press ? "OnPointerPress" : "OnPointerRelease",
              [&] { press ? b->OnPointerPress() : b->OnPointerRelease(); });
    }
}

void Engine::SampleInput() {
    RawInput raw;
    // Starts from the last known screen size and pointer position, so these carry over when there
    // is no feed or it leaves them alone.
    raw.screenWidth = input_.screenWidth;
    raw.screenHeight = input_.screenHeight;
    raw.pointerPosition = input_.pointerPosition;
    // Feeds count the run's frames, which go on through a restarted clock.
    if (feed_) feed_->Sample(inputFrames_, raw);
    ++inputFrames_;
    // Press and release are edges between two samples: held values of no, yes, yes, no give
    // pointerDown on the second frame and pointerUp on the fourth.
    input_.pointerDown = raw.pointerHeld && !prevHeld_;
    input_.pointerUp = !raw.pointerHeld && prevHeld_;
    input_.pointerHeld = raw.pointerHeld;
    input_.pointerPosition = raw.pointerPosition;
    input_.fire1 = raw.fire1;
    input_.keyDown = raw.keyDown;
    input_.screenWidth = raw.screenWidth;
    input_.screenHeight = raw.screenHeight;
    input_.uiPressed.clear();
    input_.uiReleased.clear();
    prevHeld_ = raw.pointerHeld;
    for (Subsystem* s : subsystems_) s->OnInput(*this);
}

template <class F>
void Engine::ForEachScript(std::vector<ScriptEntry>& list, bool needFirstFrame, F&& fn) {
    // Scripts added during the walk wait for the next frame; destroyed ones are skipped.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, because a callback that adds a script can reallocate the list.
        ScriptEntry e = list[i];
        // The handle must still resolve to this very pointer before `b` is dereferenced.
        if (world_.objects().Get(e.h) != e.b) continue;
        Behaviour* b = e.b;
        GameObject* o = b->gameObject();
        if (o->destroyed_ || !o->activeInHierarchy_ || !b->enabled_ || !b->created_) continue;
        if (needFirstFrame && !b->firstFrameDone_) continue;
        fn(b);
    }
}

void Engine::RunFirstFrames() {
    std::vector<ScriptEntry>& waiting = world_.scripts().firstFrame;
    if (waiting.empty()) return;
    std::vector<ScriptEntry> batch;
    // The list is emptied first, so scripts added by these callbacks land in `waiting` and get
    // their first frame on a later pass.
    batch.swap(waiting);
    for (size_t i = 0; i < batch.size(); ++i) {
        ScriptEntry e = batch[i];
        if (world_.objects().Get(e.h) != e.b) continue;
        Behaviour* b = e.b;
        if (b->gameObject()->destroyed_) continue;
        if (!b->isActiveAndEnabled() || !b->created_) {
            waiting.push_back(e);  // waits until it is active
            continue;
        }
        // Set before the call, so a script that throws in OnFirstFrame is not given it again and
        // still gets its later frames.
        b->firstFrameDone_ = true;
        Guard(b, "OnFirstFrame", [&] { b->OnFirstFrame(); });
    }
}

void Engine::Frame(float realDelta) {
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = realDelta;
    double scaled = static_cast<double>(realDelta) * t.timeScale;
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;

    SampleInput();  // 1

    fixedAccumulator_ += scaled;  // 2
    // Whole steps are taken and the rest is carried over: with a step of 0.25, 0.625 scaled
    // seconds give two steps and leave 0.125. The epsilon lets a step run when rounding leaves the
    // sum just short of it. A step length of zero or less runs nothing, where it would otherwise
    // loop without end.
    while (fixedAccumulator_ + kTimeEpsilon >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        ++t.physicsStepCount;
        t.fixedTime += t.fixedDeltaTime;
        // Physics steps do not ask for a finished first frame, so a new script can get
        // OnPhysicsStep before OnFirstFrame.
        ForEachScript(world_.scripts().physicsStep, false, [&](Behaviour* b) {
            Guard(b, "OnPhysicsStep", [&] { b->OnPhysicsStep(); });
        });
        for (Subsystem* s : subsystems_) s->OnFixedStep(*this, t.fixedDeltaTime);
        scheduler_.ResumePhysicsWaits();
    }

    ObjectWorld::ScriptLists& scripts = world_.scripts();
    RunFirstFrames();  // 3
    ForEachScript(scripts.frame, true, [&](Behaviour* b) { Guard(b, "OnFrame", [&] { b->OnFrame(); }); });  // 4
    scheduler_.ResumeFrameWaits();  // 5
    for (Subsystem* s : subsystems_) s->OnTweens(*this, t.deltaTime);  // 6
    ForEachScript(scripts.lateFrame, true, [&](Behaviour* b) {  // 7
        Guard(b, "OnLateFrame", [&] { b->OnLateFrame(); });
    });
    for (Subsystem* s : subsystems_) s->OnDraw(*this);  // 8
    scheduler_.ResumeEndOfFrameWaits();  // 9
    world_.ProcessDestroys();  // 10
    scenes_.ProcessLoad();  // 11
    for (Subsystem* s : subsystems_) s->OnFrameEnd(*this);
    // Comes after the walks over the script lists, which go by index.
    world_.CompactScripts();
}

void Engine::RestartClock() {
    // The step length outlives the reset, as it is a setting rather than elapsed time.
    const float fixed = time_.fixedDeltaTime;
    time_ = TimeState{};
    time_.fixedDeltaTime = fixed;
    fixedAccumulator_ = 0;
    // A pointer still held across the restart counts as a new press at the next sample.
    prevHeld_ = false;
}

void Engine::AppQuit() {
    if (quitDone_) return;
    // Set before the callbacks, so a script that calls AppQuit from OnAppQuit does not start a
    // second round.
    quitDone_ = true;
    ForEachScript(world_.scripts().appQuit, false, [&](Behaviour* b) { Guard(b, "OnAppQuit", [&] { b->OnAppQuit(); }); });
    // Runs after the scripts, so what they stored while quitting is there for the subsystems'
    // end-of-frame work.
    for (Subsystem* s : subsystems_) s->OnFrameEnd(*this);
}

}  // namespace gc
