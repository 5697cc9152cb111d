#pragma once

#include "platform/engine/object.h"
#include "platform/engine/unowned.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

// Whether the compiler can zero the padding inside an object, which keeps a lambda's identity to its captures.
#if defined(__has_builtin)
#if __has_builtin(__builtin_clear_padding)
#define KINDLING_HAS_CLEAR_PADDING 1
#endif
#endif

namespace kindling {

template <typename Signature>
class Callback;

/// A listener or tryer: a function together with what it is bound to, kept inline (no allocation).
///
/// The forms, and their identity (what lists compare when removing):
///  - `Bind<&Type::Method>(object)` or `Callback(object, &Type::Method)`: the member function bound to that object;
///    the same member function of two objects makes two different callbacks, the same pair twice makes equal ones.
///  - `Callback(owner, [this] { ... })`: a lambda owned by an engine object (usually the component itself).
///  - a free function pointer.
///  - `Unowned([&] { ... })`: a lambda without an owner (see Unowned).
/// A lambda is its type, its owner and the values it captured, never the padding between them (cleared where the
/// compiler can; elsewhere a lambda whose captures may hold padding is told apart by type and owner only).
///
/// Captures: a lambda may capture references, pointers and plain values (it is copied byte for byte), at most
/// kStorageSize (32) bytes of them, that is four pointers or references. For more, keep the state in the component
/// and capture `this`, or bind a member function. A larger capture does not compile; the message names this limit
/// and these ways out.
///
/// Once the object a callback is bound to or owned by is destroyed, the callback counts as absent: a list skips it
/// and a single tryer or filter reads as unset. This holds also for a member bound through an interface the object
/// implements.
template <typename R, typename... Args>
class Callback<R(Args...)> {
public:
    static constexpr std::size_t kStorageSize = 32;

    Callback() = default;
    Callback(std::nullptr_t) {} // NOLINT: nullptr is the callback to nothing (it clears a tryer or filter)

    Callback(R (*function)(Args...)) { // NOLINT: a free function binds nothing, so it converts implicitly
        if (function) {
            Store(function);
            m_Invoke = &InvokeFunction;
            m_Kind = &typeid(R(*)(Args...));
        }
    }

    template <typename T, typename Method>
    requires std::is_member_function_pointer_v<Method> && std::is_invocable_r_v<R, Method, T*, Args...>
    Callback(T* object, Method method) {
        if (!object || !method) {
            return;
        }
        StoreBound(object, method);
        m_Invoke = &InvokeBound<T, Method>;
    }

    /// The member function fixed at compile time, so the call needs no member-pointer dispatch and the member can
    /// be inlined; equal to `Callback(object, Method)`. Usually written `Bind<&Type::Method>(object)`.
    template <auto Method, typename T>
    requires std::is_member_function_pointer_v<decltype(Method)> &&
        std::is_invocable_r_v<R, decltype(Method), T*, Args...>
    static Callback Bind(T* object) {
        Callback callback;
        if (object) {
            callback.StoreBound(object, Method);
            callback.m_Invoke = &InvokeFixed<T, Method>;
        }
        return callback;
    }

    /// A lambda without an owner; see Unowned.
    template <typename F>
    requires(std::is_invocable_r_v<R, const F&, Args...>) Callback(Unowned<F> unowned) { // NOLINT: implicit
        StoreFunctor(std::move(unowned.functor));
    }

    /// A lambda guarded by the engine object it belongs to (typically capturing `this` of a component): it counts as
    /// absent once that object is destroyed.
    template <typename F>
    requires(!std::is_pointer_v<std::decay_t<F>> && std::is_invocable_r_v<R, const std::decay_t<F>&, Args...>)
        Callback(const Object& owner, F&& functor) {
        StoreFunctor(std::forward<F>(functor));
        m_Owner = &owner;
        m_Life = owner.lifeToken();
    }

    /// Set, and not bound to an engine object that has been destroyed.
    bool callable() const { return m_Invoke != nullptr && (!m_Life || m_Life->alive); }
    explicit operator bool() const { return callable(); }
    /// The engine object the callback is bound to or owned by; nullptr for none. Only for naming it: it may be
    /// destroyed (see callable()).
    const Object* owner() const { return m_Owner; }

    /// Calls the function. The caller checks callable() first.
    R operator()(Args... args) const { return m_Invoke(m_Storage, std::forward<Args>(args)...); }

    /// Same function bound to the same object (or, for a lambda, the same owner and captures).
    friend bool operator==(const Callback& a, const Callback& b) {
        return SameKind(a.m_Kind, b.m_Kind) && a.m_Owner == b.m_Owner &&
               std::memcmp(a.m_Storage, b.m_Storage, a.m_Compared) == 0;
    }

private:
    using Invoker = R (*)(const unsigned char*, Args...);

    template <typename T, typename Method>
    struct Bound {
        T* object;
        Method method;
    };

    static bool SameKind(const std::type_info* a, const std::type_info* b) { return a == b || (a && b && *a == *b); }

    template <typename T, typename Method>
    void StoreBound(T* object, Method method) {
        static_assert(sizeof(Bound<T, Method>) <= kStorageSize);
        ::new (static_cast<void*>(m_Storage)) Bound<T, Method>{object, method};
        m_Kind = &typeid(Bound<T, Method>);
        if constexpr (std::is_base_of_v<Object, std::remove_const_t<T>>) {
            m_Owner = object;
        } else if constexpr (std::is_polymorphic_v<T>) {
            // Bound through an interface (IDamageable, a listener base): guarded all the same when the object
            // behind it is an engine object.
            m_Owner = dynamic_cast<const Object*>(object);
        }
        if (m_Owner) {
            m_Life = m_Owner->lifeToken();
        }
    }

    template <typename F>
    void StoreFunctor(F&& functor) {
        using Functor = std::decay_t<F>;
        static_assert(std::is_trivially_copyable_v<Functor> && std::is_trivially_destructible_v<Functor>,
                      "a callback lambda is copied byte for byte: it may capture only references, pointers and plain "
                      "values (no std::string, std::function or smart pointer; capture `this` and keep them in the "
                      "component)");
        static_assert(kStorageSize == 32, "the message below names the limit");
        static_assert(sizeof(Functor) <= kStorageSize,
                      "a callback lambda may capture at most 32 bytes (Callback::kStorageSize, four pointers or "
                      "references): capture `this` and keep the rest in the component, or bind a member function "
                      "with Bind<&Type::Method>(this)");
        static_assert(alignof(Functor) <= alignof(void*), "a callback lambda's captures may need at most pointer "
                                                          "alignment");
        auto* stored = ::new (static_cast<void*>(m_Storage)) Functor(std::forward<F>(functor));
        m_Invoke = &InvokeFunctor<Functor>;
        m_Kind = &typeid(Functor);
        if constexpr (std::is_empty_v<Functor>) {
            m_Compared = 0; // its one byte holds nothing
        } else {
#ifdef KINDLING_HAS_CLEAR_PADDING
            __builtin_clear_padding(stored);
            m_Compared = sizeof(Functor);
#else
            (void)stored;
            m_Compared = std::has_unique_object_representations_v<Functor> ? sizeof(Functor) : 0;
#endif
        }
    }

    template <typename X>
    void Store(const X& x) {
        static_assert(sizeof(X) <= kStorageSize && std::is_trivially_copyable_v<X>);
        std::memcpy(m_Storage, &x, sizeof(X));
    }

    static R InvokeFunction(const unsigned char* storage, Args... args) {
        R (*function)(Args...);
        std::memcpy(&function, storage, sizeof(function));
        return function(std::forward<Args>(args)...);
    }

    template <typename T, typename Method>
    static R InvokeBound(const unsigned char* storage, Args... args) {
        // Object and method are read before the call, so a callee that moves this callback does no harm.
        const auto& bound = *std::launder(reinterpret_cast<const Bound<T, Method>*>(storage));
        if constexpr (std::is_void_v<R>) {
            (bound.object->*bound.method)(std::forward<Args>(args)...);
        } else {
            return (bound.object->*bound.method)(std::forward<Args>(args)...);
        }
    }

    template <typename T, auto Method>
    static R InvokeFixed(const unsigned char* storage, Args... args) {
        T* object = std::launder(reinterpret_cast<const Bound<T, decltype(Method)>*>(storage))->object;
        if constexpr (std::is_void_v<R>) {
            (object->*Method)(std::forward<Args>(args)...);
        } else {
            return (object->*Method)(std::forward<Args>(args)...);
        }
    }

    template <typename Functor>
    static R InvokeFunctor(const unsigned char* storage, Args... args) {
        // A callback may grow the list that holds this one, moving it: run a copy of the captures.
        alignas(Functor) unsigned char local[sizeof(Functor)];
        std::memcpy(local, storage, sizeof(Functor));
        const Functor& functor = *std::launder(reinterpret_cast<const Functor*>(local));
        if constexpr (std::is_void_v<R>) {
            functor(std::forward<Args>(args)...);
        } else {
            return functor(std::forward<Args>(args)...);
        }
    }

    Invoker m_Invoke = nullptr;
    /// What the storage holds; with the stored bytes, the callback's identity.
    const std::type_info* m_Kind = nullptr;
    alignas(void*) unsigned char m_Storage[kStorageSize] = {};
    /// How many bytes of the storage are the identity (the rest is zero or padding).
    std::size_t m_Compared = kStorageSize;
    std::shared_ptr<const LifeToken> m_Life;
    const Object* m_Owner = nullptr;
};

/// `Bind<&Type::Method>(object)`: a member function fixed at compile time, for any list or slot whose signature it
/// fits. The fastest form of a callback; equal to `{object, &Type::Method}`.
template <auto Method, typename T>
struct BoundMethod {
    T* object;
    template <typename R, typename... Args>
    operator Callback<R(Args...)>() const { // NOLINT: converts to whichever callback it is given to
        return Callback<R(Args...)>::template Bind<Method>(object);
    }
};

template <auto Method, typename T>
requires std::is_member_function_pointer_v<decltype(Method)> BoundMethod<Method, T> Bind(T* object) {
    return {object};
}

} // namespace kindling
