#pragma once

#include "events/message.h"
#include "events/player_behaviour.h"

#include <memory>
#include <string>

namespace kindling {

class SavableItem;
namespace ItemProperty {
class Value;
}

/// A first-person object: what the hands show for one kind of equippable item. Every one is a child of the
/// player's FPManager, which activates the one whose m_ObjectName is the equipped item's name and hides the rest.
class FPObject : public PlayerBehaviour {
public:
    Message<> Draw;
    Message<> Holster;

    /// Matched against the item's name (ordinal equality).
    std::string m_ObjectName;
    /// The first-person camera's field of view while this object is drawn.
    int m_TargetFOV = 60;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_ObjectName", &FPObject::m_ObjectName).Field("m_TargetFOV", &FPObject::m_TargetFOV);
    }

    bool IsEnabled() const { return m_Shown.isEnabled; }
    const std::shared_ptr<SavableItem>& CorrespondingItem() const { return m_Shown.correspondingItem; }
    float LastDrawTime() const { return m_Shown.lastDrawTime; }

    /// Shows `item`: enabled, its item and draw time noted, its "Durability" looked up; then Draw is sent.
    virtual void On_Draw(const std::shared_ptr<SavableItem>& item);
    /// Disabled, no item any more; then Holster is sent.
    virtual void On_Holster();

protected:
    /// The shown item's "Durability" value; none when it has none.
    const std::shared_ptr<ItemProperty::Value>& Durability() const { return m_Shown.durability; }

private:
    /// Run-time state, never copied from a template.
    struct Shown {
        bool isEnabled = false;
        std::shared_ptr<SavableItem> correspondingItem;
        float lastDrawTime = 0.0f;
        std::shared_ptr<ItemProperty::Value> durability;
    } m_Shown;
};

/// A first-person object that attacks. The base refuses every attack.
class FPWeaponBase : public FPObject {
public:
    /// Sent on every accepted attack.
    Message<> m_Attack;
    /// Whether it may attack or aim while the player stands close to an object.
    bool m_UseWhileNearObjects = false;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        FPObject::DescribeFields(f);
        f.Field("m_UseWhileNearObjects", &FPWeaponBase::m_UseWhileNearObjects);
    }

    bool CanBeUsed() const { return IsEnabled(); }

    virtual bool TryAttackOnce(Component* camera) {
        (void)camera;
        return false;
    }
    virtual bool TryAttackContinuously(Component* camera) {
        (void)camera;
        return false;
    }
};

} // namespace kindling
