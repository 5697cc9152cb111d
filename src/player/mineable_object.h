#pragma once

#include "events/message.h"
#include "platform/data/designer_fields.h"
#include "platform/data/enum_name.h"
#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "rules/mineable_type.h"

#include <span>
#include <vector>

namespace kindling {

/// What a tool is for; a mineable gives resources only to a tool of its purpose.
enum class ToolPurpose : int { CutWood = 0, BreakRocks = 1, Forage = 2 };
std::span<const EnumName> EnumNamesOf(ToolPurpose);
std::span<const EnumName> EnumNamesOf(MineableType);

/// A tree, ore rock or plant in the world. A hit by a tool of the right purpose gives the player its resource, in
/// proportion to the health the hit takes, and wears it down; used up, it is counted in the statistics, leaves its
/// replacement object (a stump) if it has one, and disappears.
///
/// It is used up once: hits that arrive after its health ran out (before the engine removes it) do nothing.
///
/// Lifecycle: Start registers it with the entity registry as a mineable.
class MineableObject : public Component {
public:
    Message<> Destroyed;

    ToolPurpose m_RequiredToolPurpose = ToolPurpose::CutWood;
    /// Spawned when it is used up; none for nothing.
    TemplateRef m_DestroyedObject;
    /// In the mineable's own space.
    Vector3 m_DestroyedObjectOffset = Vector3::zero();
    /// No message is shown in this build.
    bool m_ShowGatherMessage = false;
    Color m_MessageColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    Color m_LootNameColor = Color(1.0f, 0.92f, 0.016f, 1.0f);
    float m_CurrentHealth = 100.0f;
    MineableType m_MineableType = MineableType::Tree;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_RequiredToolPurpose", &MineableObject::m_RequiredToolPurpose)
            .Field("m_DestroyedObject", &MineableObject::m_DestroyedObject)
            .Field("m_DestroyedObjectOffset", &MineableObject::m_DestroyedObjectOffset)
            .Field("m_ShowGatherMessage", &MineableObject::m_ShowGatherMessage)
            .Field("m_MessageColor", &MineableObject::m_MessageColor)
            .Field("m_LootNameColor", &MineableObject::m_LootNameColor)
            .Field("m_CurrentHealth", &MineableObject::m_CurrentHealth)
            .Field("m_MineableType", &MineableObject::m_MineableType);
    }

    float Health() const { return m_CurrentHealth; }

    void Start() override;

    /// Nothing unless one of the purposes is the required one; then the loot, then the damage.
    void OnToolHit(const std::vector<ToolPurpose>& toolPurposes, float damage, float efficiency);
    /// ceiling(share × yields / 100) units of one of the kind's resources, share being the health the hit takes.
    void GiveLootToPlayer(float damage);
    /// Adds `delta` to the health; at zero or below, DestroyObject.
    void ReceiveDamage(float delta);
    /// Counts it, spawns the replacement, destroys its object and sends Destroyed; once only.
    void DestroyObject();

    /// The units a hit of `damage` gives from `health` at `yields`: ceiling(share × yields / 100), computed in whole
    /// numbers where share is whole (30 % of 200 is exactly 60).
    static int LootCount(float health, float damage, int yields);

private:
    /// Run-time state, never copied from a template.
    struct State {
        bool destroyed = false;
    } m_State;
};

} // namespace kindling
