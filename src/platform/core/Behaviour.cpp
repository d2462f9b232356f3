/*
 * Starts a script's sequences and runs its operations, directly or by name. Names are looked up in
 * a table that the script's Bind fills, kept with its class. Sequences go to the current engine's
 * scheduler, while operations run at once under its guard. A delayed call is itself a small
 * sequence that waits and then invokes the name.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"

namespace gc {

namespace {
// The table sits on the ComponentType its instances share, so Bind runs on whichever one asks
// first and must not register anything particular to that instance.
const Bindings& BindingsOf(Behaviour& b) {
    const ComponentType& t = b.type();
    if (!t.bindingsBuilt) {
        t.bindings = std::make_unique<Bindings>();
        b.Bind(*t.bindings);
        t.bindingsBuilt = true;
    }
    return *t.bindings;
}

// The name is taken by value so that the coroutine frame owns it through the wait; a view could
// dangle by then.
Sequence CallLaterSequence(Behaviour* self, std::string name, float delay) {
    co_await Wait(delay);
    self->Invoke(name);
}
}  // namespace

void Behaviour::StartSequence(Sequence s) { Engine::Current().scheduler().Start(*this, std::move(s)); }

void Behaviour::StartSequence(std::string_view name, SequenceArg arg) {
    const Bindings::SequenceFn* fn = BindingsOf(*this).FindSequence(name);
    if (!fn) return;  // a name the class does not define starts nothing
    // Empty when the argument does not convert, such as a component of another type for a
    // reference parameter.
    std::optional<Sequence> s = (*fn)(*this, arg);
    if (s) Engine::Current().scheduler().Start(*this, std::move(*s));
}

void Behaviour::StopAllSequences() { Engine::Current().scheduler().Stop(*this); }

void Behaviour::CallLater(std::string_view name, float delaySeconds) {
    StartSequence(CallLaterSequence(this, std::string(name), delaySeconds));
}

bool Behaviour::Invoke(std::string_view name, SequenceArg arg) {
    const Bindings& b = BindingsOf(*this);
    if (const Bindings::MethodFn* fn = b.FindMethod(name)) {
        Engine::Current().Guard(this, "operation", [&] { (*fn)(*this, arg); });
        return true;
    }
    // Reached only when no operation has the name, so an operation hides a sequence of the same
    // name.
    if (b.FindSequence(name)) {
        StartSequence(name, std::move(arg));
        return true;
    }
    return false;
}

const Bindings::SequenceFn* Bindings::FindSequence(std::string_view name) const {
    auto it = sequences_.find(name);
    return it == sequences_.end() ? nullptr : &it->second;
}

const Bindings::MethodFn* Bindings::FindMethod(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

std::vector<std::string> Bindings::MethodNames() const {
    std::vector<std::string> names;
    for (auto& [k, v] : methods_) names.push_back(k);
    return names;
}

}  // namespace gc
