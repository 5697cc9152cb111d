#pragma once

#include "platform/engine/object.h"

#include <memory>
#include <type_traits>

namespace kindling {

/// Weak handle to an engine object (or an interface of one). Reads as none once the object is destroyed.
/// Keep these, never raw pointers, across calls.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}             // NOLINT: nullptr is the handle to nothing
    Ref(T* target) { Reset(target); }  // NOLINT: handles are made from plain pointers implicitly
    Ref(T& target) { Reset(&target); } // NOLINT

    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : m_Target(other.m_Target), m_Life(other.m_Life) {} // NOLINT

    /// The object, or nullptr when there is none or it has been destroyed.
    T* get() const { return m_Life && m_Life->alive ? m_Target : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// True when both handles reach the same live object, or neither reaches one.
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Address(get())) == static_cast<const void*>(Address(other.get()));
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    /// The pointer held, even after destruction; for identity comparisons in containers only.
    T* raw() const { return m_Target; }

private:
    template <typename U>
    friend class Ref;

    template <typename U>
    static const void* Address(U* p) {
        if constexpr (std::is_polymorphic_v<U>) {
            return p ? dynamic_cast<const void*>(p) : nullptr;
        } else {
            return p;
        }
    }

    void Reset(T* target) {
        m_Target = target;
        if (!target) {
            m_Life.reset();
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            m_Life = target->lifeToken();
        } else {
            const auto* object = dynamic_cast<const Object*>(target);
            m_Life = object ? object->lifeToken() : nullptr;
        }
    }

    T* m_Target = nullptr;
    std::shared_ptr<const LifeToken> m_Life;
};

} // namespace kindling
