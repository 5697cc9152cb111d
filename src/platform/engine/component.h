#pragma once

#include "platform/engine/component_type.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;
class Routine;
class Coroutine;
struct RoutineState;

/// Tests a component for the type T (a component type or an interface one implements): the component as a T, as
/// an untyped pointer, or null. Lets the component searches stay out of line.
template <typename T>
void* ComponentCast(Component& component) {
    return dynamic_cast<T*>(&component);
}
using ComponentCastFn = void* (*)(Component&);

/// A piece of behaviour attached to a game object. The engine calls the lifecycle functions a type overrides:
///  - Awake: once, when the component first exists on an active object (after a whole template is built).
///  - OnEnable / OnDisable: each time it starts or stops taking part (enabled and its object active).
///  - Start: once, at the start of the frame after it was enabled for the first time; never inside the code that
///    created it. Update, LateUpdate and FixedUpdate only run after Start.
///  - Update / LateUpdate every frame, FixedUpdate every physics step, while enabled and active.
///  - OnTrigger*, OnCollisionEnter: from the physics step. OnAnimationEvent: from the animator.
///  - OnDestroy: at the end of the frame in which it (or its object) was destroyed, after OnDisable.
/// An exception thrown from any of them is caught by the engine, logged with the type and object, and the frame
/// goes on.
class Component : public Object {
public:
    Component() = default;
    /// Components are copied only from their designer fields (see Engine::Instantiate), never by constructor.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;
    /// The object's name: a component has no name of its own.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return m_Enabled; }
    /// Turns the component on or off; OnEnable/OnDisable follow when its object is active.
    void SetEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    const ComponentType& componentType() const { return *m_Type; }
    /// Order of attachment among all components of the engine.
    uint64_t serial() const { return m_Serial; }

    /// The first live component of type T on this object (the same as gameObject().GetComponent<T>()).
    template <typename T>
    T* GetComponent() const {
        return static_cast<T*>(FindComponent(&ComponentCast<T>));
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(FindComponentInChildren(&ComponentCast<T>, includeInactive));
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return static_cast<T*>(FindComponentInParent(&ComponentCast<T>, includeInactive));
    }
    void* FindComponent(ComponentCastFn cast) const;
    void* FindComponentInChildren(ComponentCastFn cast, bool includeInactive) const;
    void* FindComponentInParent(ComponentCastFn cast, bool includeInactive) const;

    /// Starts a timed routine owned by this component: it runs at once until its first wait, then resumes as the
    /// wait says. It stops when the component's object is destroyed or deactivated.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnAnimationEvent(const std::string&) {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    friend class Lifecycle;
    friend class ComponentIndex;

    GameObject* m_GameObject = nullptr;
    const ComponentType* m_Type = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_PendingStart = false;
    /// Made inside a construction block, waiting for its end to wake.
    bool m_AwaitsConstruction = false;
    /// Whether OnEnable has been called without a matching OnDisable.
    bool m_Live = false;
    uint64_t m_Serial = 0;
    /// Its place in the engine's list of its type and in the list of each update phase it is in (-1: none).
    size_t m_TypeSlot = static_cast<size_t>(-1);
    int m_PhaseSlot[kUpdatePhaseCount] = {-1, -1, -1};
    std::vector<std::shared_ptr<RoutineState>> m_Routines;
};

template <typename T>
UpdatePhases PhasesOf() {
    UpdatePhases phases{};
    phases[static_cast<size_t>(UpdatePhase::Update)] =
        !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
    phases[static_cast<size_t>(UpdatePhase::LateUpdate)] =
        !std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>;
    phases[static_cast<size_t>(UpdatePhase::FixedUpdate)] =
        !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>;
    return phases;
}

} // namespace kindling
