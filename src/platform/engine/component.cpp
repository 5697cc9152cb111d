/*
 * Gives a component its view of the object it is attached to: names, tags and searches are passed
 * on to the game object, while enabling and coroutines go through that object to the engine. The
 * forwarding calls use m_GameObject without a test, so they need an attached component.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/routine.h"

namespace kindling {

Component::~Component() = default;

Transform& Component::transform() const {
    return m_GameObject->transform();
}

const std::string& Component::name() const {
    return m_GameObject->name();
}

const std::string& Component::tag() const {
    return m_GameObject->tag();
}

bool Component::CompareTag(std::string_view tag) const {
    return m_GameObject->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    return alive() && m_Enabled && m_GameObject->activeInHierarchy();
}

// Setting the present value again does nothing. The flag is stored before the engine is called, so
// code run by that call already sees the new value.
void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) {
        return;
    }
    m_Enabled = enabled;
    // A destroyed or unattached component only records the flag.
    if (!alive() || !m_GameObject) {
        return;
    }
    Engine& engine = m_GameObject->engine();
    if (enabled) {
        // On an inactive object only the flag changes. Disabling, below, calls the engine without
        // this test.
        if (m_GameObject->activeInHierarchy()) {
            engine.ActivateComponent(*this);
        }
    } else {
        engine.DeactivateComponent(*this);
    }
}

void* Component::FindComponent(ComponentCastFn cast) const {
    return m_GameObject->FindComponent(cast);
}

void* Component::FindComponentInChildren(ComponentCastFn cast, bool includeInactive) const {
    return m_GameObject->FindComponentInChildren(cast, includeInactive);
}

void* Component::FindComponentInParent(ComponentCastFn cast, bool includeInactive) const {
    return m_GameObject->FindComponentInParent(cast, includeInactive);
}

Coroutine Component::StartCoroutine(Routine routine) {
    return m_GameObject->engine().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& routine) {
    // An empty handle, or one for a routine that another component owns, is ignored.
    if (routine.state() && routine.state()->owner == this) {
        m_GameObject->engine().routines().Stop(routine.state());
    }
}

void Component::StopAllCoroutines() {
    m_GameObject->engine().routines().StopAll(*this);
}

} // namespace kindling
