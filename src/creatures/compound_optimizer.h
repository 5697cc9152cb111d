#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace kindling {

/// A walled place (a bandit camp) that the entity registry switches as one: its direct children go on or off one a
/// frame when the player comes within, or leaves, its zone.
///
/// Lifecycle: Start registers it with the entity registry as a compound.
class CompoundOptimizer : public Component {
public:
    /// The compound's zone in metres: the radius of its no-build zone.
    float m_ActivateZone = 30.0f;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_ActivateZone", &CompoundOptimizer::m_ActivateZone);
    }

    float ActivateZone() const { return m_ActivateZone; }

    void Start() override;
    /// Its routines stop with it, so no walk is under way any more.
    void OnDisable() override { m_Walk.running = false; }

    /// Each starts a walk over the direct children, one a frame, toward on or off. A walk toward the other state is
    /// stopped; one toward the same state goes on, so that the registry's call on every pass never restarts it
    /// from the first child and every child is reached, however many there are.
    void ActivateCompound();
    void DeactivateCompound();

private:
    void Switch(bool active);
    Routine C_Switch(bool active);

    /// Run-time state, never copied from a template.
    struct Walk {
        bool running = false;
        bool active = false;
    } m_Walk;
};

} // namespace kindling
