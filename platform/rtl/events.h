// Events: delegates with identity. A delegate bound to an object's method remembers the object
// and the method, so that it can be saved, compared with another, chained and restored.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kz {

class TObject;

// Identity of a delegate: the object and the method, or a unique token for a plain function.
struct TMethod {
    const void* Data = nullptr;
    std::array<uintptr_t, 2> Code{};
    bool IsAssigned() const { return Code[0] != 0 || Code[1] != 0; }
    friend bool operator==(const TMethod&, const TMethod&) = default;
};

namespace detail {
template <class M>
std::array<uintptr_t, 2> CodeOf(M method) {
    static_assert(sizeof(M) <= sizeof(std::array<uintptr_t, 2>));
    std::array<uintptr_t, 2> code{};
    std::memcpy(code.data(), &method, sizeof(M));
    return code;
}
// A new identity for a delegate to a plain function. The counter lives in the runtime library,
// one per process, so delegates made by the host and by each plug-in never share a number.
std::array<uintptr_t, 2> UniqueCode();
}  // namespace detail

template <class Sig>
class Event;

template <class R, class... A>
class Event<R(A...)> {
  public:
    using Signature = R(A...);
    Event() = default;
    Event(std::nullptr_t) {}

    // A delegate to obj->method.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> Event(C* obj, M method)
        : fn_([obj, method](A... args) -> R { return (obj->*method)(std::forward<A>(args)...); }),
          id_{static_cast<const void*>(obj), detail::CodeOf(method)} {}

    // A delegate to a free function or lambda; it is equal only to its own copies.
    template <class F>
    requires std::is_invocable_r_v<R, F, A...> &&
        (!std::is_same_v<std::decay_t<F>, Event>)static Event Function(F&& f) {
        Event e;
        e.fn_ = std::forward<F>(f);
        e.id_ = {nullptr, detail::UniqueCode()};
        return e;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool IsAssigned() const { return static_cast<bool>(fn_); }

    // Calling an unassigned event does nothing (and returns a default value).
    R operator()(A... args) const {
        if (!fn_) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return fn_(std::forward<A>(args)...);
    }

    const TMethod& Method() const { return id_; }
    const void* Data() const { return id_.Data; }
    friend bool operator==(const Event& a, const Event& b) { return a.id_ == b.id_; }

    // A delegate that calls first, then second; its identity is a new one.
    static Event Chain(Event first, Event second) {
        return Function([first, second](A... args) -> R {
            if constexpr (std::is_void_v<R>) {
                first(args...);
                second(args...);
            } else {
                first(args...);
                return second(args...);
            }
        });
    }

  private:
    std::function<R(A...)> fn_;
    TMethod id_;
};

}  // namespace kz
