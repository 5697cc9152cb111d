#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/math/vector3.h"

namespace kindling {

class GameObject;

/// One hit as the character package carries it: a whole-number damage and who dealt it.
struct CharacterDamage {
    int damageValue = 0;
    /// The attacker's transform; none when nobody is to blame.
    Ref<Transform> sender;
    Vector3 hitPosition = Vector3::zero();
};

/// Something the character package hands damage to: a character's health, a body part, a breakable prop.
class IDamageReceiver {
public:
    virtual ~IDamageReceiver() = default;
    virtual void OnReceiveDamage(const CharacterDamage& damage) = 0;
};

/// The character package's damage entry: gives the damage to every enabled receiver on the hit object and then on
/// each of its ancestors, nearest first. Returns how many received it (0: the object takes no damage).
int ApplyCharacterDamage(GameObject& target, const CharacterDamage& damage);

} // namespace kindling
