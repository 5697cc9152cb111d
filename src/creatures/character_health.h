#pragma once

#include "creatures/character_damage.h"
#include "events/callback_list.h"
#include "platform/engine/component.h"
#include "player/i_character_health.h"

namespace kindling {

/// The character package's health of a non-player character: takes the package's integer damage, tells the
/// character's vitals of it, and holds the health the vitals decide.
class CharacterHealth : public Component, public IDamageReceiver, public ICharacterHealth {
public:
    int m_MaxHealth = 100;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_MaxHealth", &CharacterHealth::m_MaxHealth);
    }

    void Awake() override { m_State.health = m_MaxHealth; }

    int currentHealth() const { return m_State.health; }
    /// Who dealt the last damage; none before any.
    Transform* lastSender() const { return m_State.lastSender.get(); }

    void OnReceiveDamage(const CharacterDamage& damage) override;
    void AddDamageReceivedListener(Callback<void(int)> listener) override { m_OnDamage.Add(std::move(listener)); }
    void ChangeHealth(int health) override { m_State.health = health; }

private:
    CallbackList<void(int)> m_OnDamage;
    /// Run-time state, never copied from a template.
    struct State {
        int health = 100;
        Ref<Transform> lastSender;
    } m_State;
};

} // namespace kindling
