#pragma once
// Timed sequences: C++20 coroutines owned by the script that starts them.
//   Sequence Blink() { co_await Wait(0.2f); ... co_await NextFrame(); }
//   StartSequence(Blink());          // runs to its first wait inside this call
// Waits read the engine's game-time clock, never the wall clock.
#include <coroutine>
#include <exception>
#include <utility>

namespace gc {

struct SequenceRecord;

class Sequence {
public:
    struct promise_type {
        SequenceRecord* record = nullptr;
        std::exception_ptr error;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, PhysicsStep };

// Registers the suspended sequence with the engine's scheduler.
void SuspendSequence(SequenceRecord* record, WaitKind kind, double seconds);

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { SuspendSequence(h.promise().record, kind, seconds); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {WaitKind::Seconds, seconds}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline WaitAwaiter NextPhysicsStep() { return {WaitKind::PhysicsStep}; }

}  // namespace gc
