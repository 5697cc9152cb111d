#pragma once

#include <utility>

namespace kindling {

/// A lambda or functor given to a callback list without an owner, written `Unowned([&] { ... })`. Nothing guards
/// it: it runs for as long as it stays registered, so it must not capture a component or object that may be
/// destroyed first. Meant for code that owns both sides (a test, a hub wiring its own channels); a component binds
/// a member or gives itself as the owner instead, so that its callbacks end with it.
template <typename F>
struct Unowned {
    explicit Unowned(F f) : functor(std::move(f)) {}
    F functor;
};
template <typename F>
Unowned(F) -> Unowned<F>;

} // namespace kindling
