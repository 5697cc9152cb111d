#include "creatures/character_damage.h"

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

#include <vector>

namespace kindling {

int ApplyCharacterDamage(GameObject& target, const CharacterDamage& damage) {
    // The receivers are gathered first, so that one destroying its object mid-way spares the others no call.
    std::vector<Ref<Component>> receivers;
    for (Transform* at = &target.transform(); at; at = at->parent()) {
        for (const auto& component : at->gameObject().components()) {
            if (component->alive() && component->enabled() && dynamic_cast<IDamageReceiver*>(component.get())) {
                receivers.emplace_back(component.get());
            }
        }
    }
    int received = 0;
    for (const Ref<Component>& receiver : receivers) {
        if (Component* live = receiver.get()) {
            dynamic_cast<IDamageReceiver*>(live)->OnReceiveDamage(damage);
            ++received;
        }
    }
    return received;
}

} // namespace kindling
