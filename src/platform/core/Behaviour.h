#pragma once
// Behaviour: the base of every script. Override the entry points you need; the engine calls
// only those a class overrides. Sequences started here belong to this script and end when its
// object is deactivated or destroyed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/sequence/Sequence.h"

namespace gc {

// The one argument a sequence started by name may take (for instance the entering collider).
using SequenceArg = std::variant<std::monostate, Component*, int, float, std::string>;

class Behaviour : public Component {
public:
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateFrame() {}
    virtual void OnTriggerEntry(Collider& /*other*/) {}
    // Every later physics step in which the pair still touches (after that step's entries).
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnAppQuit() {}
    // A pointer press / release on this object's UI element (delivered while input is sampled).
    virtual void OnPointerPress() {}
    virtual void OnPointerRelease() {}
    // Named sequences and operations (for StartSequence by name, CallLater and UI buttons).
    virtual void Bind(Bindings&) {}

    void StartSequence(Sequence s);
    // Starts the class's sequence of that name; a name the class does not define does nothing.
    void StartSequence(std::string_view name, SequenceArg arg = {});
    void StopAllSequences();
    // Calls the named operation `delaySeconds` of game time from now.
    void CallLater(std::string_view name, float delaySeconds);
    // Runs a named operation now (UI buttons); false if the class has none of that name.
    bool Invoke(std::string_view name, SequenceArg arg = {});
    int RunningSequenceCount() const { return static_cast<int>(sequences_.size()); }
    bool firstFrameDone() const { return firstFrameDone_; }

private:
    friend class Engine;
    friend class ObjectWorld;
    friend class SequenceScheduler;
    std::vector<SequenceRecord*> sequences_;
    bool firstFrameDone_ = false;
};

// A script class's named sequences and operations:
//   void Bind(Bindings& b) override { b.Seq("Final", &PlayerManager::Final); b.Op("Retry", &UIManager::Retry); }
class Bindings {
public:
    using SequenceFn = std::function<std::optional<Sequence>(Behaviour&, const SequenceArg&)>;
    using MethodFn = std::function<void(Behaviour&, const SequenceArg&)>;

    template <class T>
    void Seq(const char* name, gc::Sequence (T::*fn)()) {
        sequences_[name] = [fn](Behaviour& b, const SequenceArg&) -> std::optional<gc::Sequence> {
            return (static_cast<T&>(b).*fn)();
        };
    }
    template <class T, class A>
    void Seq(const char* name, gc::Sequence (T::*fn)(A)) {
        sequences_[name] = [fn](Behaviour& b, const SequenceArg& arg) -> std::optional<gc::Sequence> {
            auto v = Convert<A>(arg);
            if (!v) return std::nullopt;
            return (static_cast<T&>(b).*fn)(std::forward<A>(*v));
        };
    }
    template <class T>
    void Op(const char* name, void (T::*fn)()) {
        methods_[name] = [fn](Behaviour& b, const SequenceArg&) { (static_cast<T&>(b).*fn)(); };
    }
    template <class T, class A>
    void Op(const char* name, void (T::*fn)(A)) {
        methods_[name] = [fn](Behaviour& b, const SequenceArg& arg) {
            if (auto v = Convert<A>(arg)) (static_cast<T&>(b).*fn)(std::forward<A>(*v));
        };
    }
    const SequenceFn* FindSequence(std::string_view name) const;
    const MethodFn* FindMethod(std::string_view name) const;
    std::vector<std::string> MethodNames() const;

private:
    template <class A>
    static auto Convert(const SequenceArg& arg) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_pointer_v<D>) {
            using P = std::remove_pointer_t<D>;
            P* p = nullptr;
            if (auto c = std::get_if<Component*>(&arg)) p = dynamic_cast<P*>(*c);
            return std::optional<P*>(p);
        } else if constexpr (std::is_base_of_v<Component, D>) {
            D* p = nullptr;
            if (auto c = std::get_if<Component*>(&arg)) p = dynamic_cast<D*>(*c);
            return p ? std::optional<std::reference_wrapper<D>>(*p) : std::nullopt;
        } else if constexpr (std::is_same_v<D, float>) {
            if (auto f = std::get_if<float>(&arg)) return std::optional<float>(*f);
            if (auto i = std::get_if<int>(&arg)) return std::optional<float>(static_cast<float>(*i));
            return std::optional<float>(0.0f);
        } else if constexpr (std::is_same_v<D, int>) {
            if (auto i = std::get_if<int>(&arg)) return std::optional<int>(*i);
            return std::optional<int>(0);
        } else {
            if (auto s = std::get_if<std::string>(&arg)) return std::optional<std::string>(*s);
            return std::optional<std::string>();
        }
    }
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, SequenceFn, Hash, std::equal_to<>> sequences_;
    std::unordered_map<std::string, MethodFn, Hash, std::equal_to<>> methods_;
};

template <class T>
const ComponentType& TypeOf() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = T::kTypeName;
        t.create = &detail::CreateComponent<T>;
        t.renew = &detail::RenewComponent<T>;
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            t.isBehaviour = true;
            // A class that overrides an entry point has it declared in a class other than
            // Behaviour, so the member pointer's type names that class.
            t.hasFirstFrame = !std::is_same_v<decltype(&T::OnFirstFrame), void (Behaviour::*)()>;
            t.hasFrame = !std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>;
            t.hasLateFrame = !std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>;
            t.hasPhysicsStep = !std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>;
            t.hasAppQuit = !std::is_same_v<decltype(&T::OnAppQuit), void (Behaviour::*)()>;
            t.hasTriggerStay = !std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>;
        }
        return t;
    }();
    return type;
}

}  // namespace gc
