#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace kindling {

class LootObject;
class InventoryController;

/// The loot panel's side of opening a world container: the tryer of the inventory's OpenLootContainer. It binds the
/// view "Loot" to the container while the screen shows it, and lets go when the screen closes or the container is
/// destroyed meanwhile (a corpse removed during looting).
class LootContainerOpener : public Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool Try_OpenLootContainer(const Ref<LootObject>& lootObject);
    LootObject* CurrentContainer() const { return m_Runtime.current.get(); }

private:
    void OnChange_State();

    struct Runtime {
        Ref<InventoryController> inventory;
        Ref<LootObject> current;
        bool open = false;
    } m_Runtime;
};

} // namespace kindling
