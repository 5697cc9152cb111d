/*
 * Moves components through their lifecycle by means of flags on each component and the lists kept
 * here. Activate wakes and enables a component, then queues it for Start; RunPendingStarts calls
 * Start and enters it in the phase lists that RunPhase walks. Deactivate takes it out again, and a
 * later Activate puts a started component straight back into the phases. User callbacks can
 * re-enter these methods, so flags are set before each call and checked again after it.
 */
#include "platform/engine/lifecycle.h"

#include "platform/engine/engine.h"

namespace kindling {

namespace {

template <UpdatePhase P>
void Call(Component& c) {
    if constexpr (P == UpdatePhase::Update) {
        c.Update();
    } else if constexpr (P == UpdatePhase::LateUpdate) {
        c.LateUpdate();
    } else {
        c.FixedUpdate();
    }
}

constexpr const char* PhaseName(UpdatePhase phase) {
    switch (phase) {
    case UpdatePhase::Update:
        return "Update";
    case UpdatePhase::LateUpdate:
        return "LateUpdate";
    case UpdatePhase::FixedUpdate:
        return "FixedUpdate";
    }
    return "";
}

} // namespace

void Lifecycle::Activate(Component& c) {
    // Only components that have not woken are held back. The flag keeps one from being queued
    // twice in the same block.
    if (m_ConstructionDepth > 0 && !c.m_Awoken) {
        if (!c.m_AwaitsConstruction) {
            c.m_AwaitsConstruction = true;
            m_Constructed.push_back(&c);
        }
        return;
    }
    if (!c.m_Awoken) {
        // Set before the call so that a nested Activate cannot run Awake a second time.
        c.m_Awoken = true;
        m_Engine.Guard(c, "Awake", [&c] { c.Awake(); });
        if (!c.alive()) {
            return;
        }
    }
    // Evaluated after Awake, which may have disabled the component or switched its object off.
    if (c.m_Enabled && !c.m_Live && c.gameObject().activeInHierarchy() && c.alive()) {
        c.m_Live = true;
        m_Engine.Guard(c, "OnEnable", [&c] { c.OnEnable(); });
        // OnEnable may have destroyed or deactivated the component; it must then not be queued for
        // Start.
        if (!c.alive() || !c.m_Live) {
            return;
        }
        if (!c.m_Started) {
            // A component disabled and enabled again before its Start is still in the queue, and
            // this flag stops a second entry.
            if (!c.m_PendingStart) {
                c.m_PendingStart = true;
                m_PendingStarts.push_back(&c);
            }
        } else {
            AddToPhases(c);
        }
    }
}

void Lifecycle::Deactivate(Component& c) {
    if (!c.m_Live) {
        return;
    }
    // Cleared before OnDisable so that a nested Deactivate returns at once.
    c.m_Live = false;
    RemoveFromPhases(c);
    m_Engine.Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Lifecycle::EndConstruction() {
    if (--m_ConstructionDepth > 0) {
        return;
    }
    // The list is moved out because an Awake below may open its own construction block, which
    // fills and drains m_Constructed again.
    auto constructed = std::move(m_Constructed);
    m_Constructed.clear();
    for (Component* c : constructed) {
        c->m_AwaitsConstruction = false;
    }
    // Runs after every waiting flag is cleared, so an Awake can queue a later component in a
    // nested block. If that block wakes it first, this Activate finds it awoken and live and does
    // nothing.
    for (Component* c : constructed) {
        // Components on an inactive object stay unwoken until RefreshHierarchyActive finds the
        // object active.
        if (c->alive() && c->gameObject().activeInHierarchy()) {
            Activate(*c);
        }
    }
}

void Lifecycle::RefreshHierarchyActive(GameObject& object) {
    const GameObject* parent = ParentObject(object);
    const bool active = object.alive() && object.m_ActiveSelf && (!parent || parent->m_ActiveInHierarchy);
    // Descendants depend on this object only through this value, so an unchanged value ends the
    // walk here.
    if (active == object.m_ActiveInHierarchy) {
        return;
    }
    object.m_ActiveInHierarchy = active;
    ApplyActiveState(object, active);
    const auto children = object.transform().children();
    for (Transform* child : children) {
        RefreshHierarchyActive(child->gameObject());
    }
}

void Lifecycle::ApplyActiveState(GameObject& object, bool becameActive) {
    // Index loop: Awake may add components to the same object.
    for (size_t i = 0; i < object.m_Components.size(); ++i) {
        Component& c = *object.m_Components[i];
        if (!c.alive()) {
            continue;
        }
        if (becameActive) {
            // Checked for each component, since a callback on an earlier one may have switched the
            // object off again.
            if (object.m_ActiveInHierarchy) {
                Activate(c);
            }
        } else {
            // Done outside Deactivate, which returns early for components that are not live, so
            // the routines of a disabled component stop too.
            m_Engine.routines().StopAll(c);
            Deactivate(c);
        }
    }
}

void Lifecycle::AddToPhases(Component& c) {
    const UpdatePhases& phases = c.componentType().phases;
    for (size_t p = 0; p < kUpdatePhaseCount; ++p) {
        // A negative slot means not in the list. The check matters when Start disables and
        // re-enables its component: Activate has then already added it before RunPendingStarts
        // tries to.
        if (phases[p] && c.m_PhaseSlot[p] < 0) {
            c.m_PhaseSlot[p] = static_cast<int>(m_Phases[p].size());
            m_Phases[p].push_back(&c);
        }
    }
}

void Lifecycle::RemoveFromPhases(Component& c) {
    for (size_t p = 0; p < kUpdatePhaseCount; ++p) {
        if (c.m_PhaseSlot[p] >= 0) {
            // Leaving a hole instead of erasing keeps the other components' slots right and lets
            // RunPhase go on by index while components leave.
            m_Phases[p][static_cast<size_t>(c.m_PhaseSlot[p])] = nullptr;
            c.m_PhaseSlot[p] = -1;
            ++m_PhaseHoles[p];
        }
    }
}

void Lifecycle::RunPendingStarts() {
    while (!m_PendingStarts.empty()) {
        std::vector<Component*> batch;
        // Start may queue further components, so the batch is detached first and the outer loop
        // picks up the newcomers.
        batch.swap(m_PendingStarts);
        for (Component* c : batch) {
            c->m_PendingStart = false;
            if (!c->alive() || !c->m_Live || c->m_Started) {
                continue;
            }
            c->m_Started = true;
            m_Engine.Guard(*c, "Start", [c] { c->Start(); });
            if (c->alive() && c->m_Live) {
                AddToPhases(*c);
            }
        }
    }
}

template <UpdatePhase P>
void Lifecycle::RunPhase() {
    std::vector<Component*>& list = Phase(P);
    // Fixed before the first call, so appended components wait for the next run. Access is by
    // index because appending may reallocate the list.
    const size_t count = list.size();
    size_t i = 0;
    // The component being called is kept apart from its slot: one that disables or destroys itself (or its object)
    // empties the slot before it throws, and is still named in the report. It is freed only at the end of the frame.
    Component* running = nullptr;
    // The handler sits outside the loop so the loop itself stays a plain run of virtual calls.
    while (i < count) {
        try {
            for (; i < count; ++i) {
                if ((running = list[i])) {
                    Call<P>(*running);
                }
            }
        } catch (...) {
            m_Engine.ReportException(running, PhaseName(P), std::current_exception());
            // Steps past the component that threw: after an exception at index 3 the loop resumes
            // at 4.
            ++i;
        }
    }
    // Closing the holes walks the whole list, so it waits until they outnumber the components.
    size_t& holes = m_PhaseHoles[static_cast<size_t>(P)];
    // With 10 slots, 4 holes are left alone (8 < 10) and 5 trigger compaction (10 >= 10).
    if (holes > 0 && holes * 2 >= list.size()) {
        holes = 0;
        size_t out = 0;
        for (Component* c : list) {
            if (c) {
                // Slots are rewritten as survivors move forward in order, so RemoveFromPhases
                // still clears the right entry.
                c->m_PhaseSlot[static_cast<size_t>(P)] = static_cast<int>(out);
                list[out++] = c;
            }
        }
        list.resize(out);
    }
}

// The template's body is visible only here, so the phases callers use are instantiated explicitly.
template void Lifecycle::RunPhase<UpdatePhase::Update>();
template void Lifecycle::RunPhase<UpdatePhase::LateUpdate>();
template void Lifecycle::RunPhase<UpdatePhase::FixedUpdate>();

} // namespace kindling
