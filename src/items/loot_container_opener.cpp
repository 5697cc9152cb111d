/*
 * Connects the inventory's request to open a container with the Loot view and keeps track of the
 * container shown. Start registers the callbacks, a successful attempt binds the view, and closing
 * the inventory clears the record. Update watches for a container that vanishes while still marked
 * open.
 */
#include "items/loot_container_opener.h"

#include "items/inventory_controller.h"
#include "items/item_container.h"

namespace kindling {

void LootContainerOpener::Start() {
    if (InventoryController* inventory = InventoryController::Instance()) {
        m_Runtime.inventory = Ref<InventoryController>(inventory);
        inventory->OpenLootContainer.SetTryer(Bind<&LootContainerOpener::Try_OpenLootContainer>(this));
        inventory->State.AddChangeListener(Bind<&LootContainerOpener::OnChange_State>(this));
    }
}

void LootContainerOpener::OnDestroy() {
    if (InventoryController* inventory = m_Runtime.inventory.get()) {
        inventory->State.RemoveChangeListener(Bind<&LootContainerOpener::OnChange_State>(this));
    }
}

bool LootContainerOpener::Try_OpenLootContainer(const Ref<LootObject>& lootObject) {
    InventoryController* inventory = m_Runtime.inventory.get();
    LootObject* loot = lootObject.get();
    // SetState.Try stands last because it can change the inventory's state; the other tests must
    // pass before that happens.
    if (!inventory || !loot || !inventory->IsClosed() || !inventory->SetState.Try(ET::InventoryState::Loot)) {
        return false;
    }
    m_Runtime.current = lootObject;
    m_Runtime.open = true;
    if (ItemContainer* view = inventory->GetItems("Loot")) {
        view->Setup(loot);
    }
    return true;
}

void LootContainerOpener::Update() {
    // An empty reference while `open` is set means the container was destroyed; resetting the flag
    // makes the view unbind only once.
    if (m_Runtime.open && !m_Runtime.current) {
        m_Runtime.open = false;
        if (InventoryController* inventory = m_Runtime.inventory.get()) {
            if (ItemContainer* view = inventory->GetItems("Loot")) {
                view->Setup(nullptr);
            }
        }
    }
}

void LootContainerOpener::OnChange_State() {
    InventoryController* inventory = m_Runtime.inventory.get();
    if (inventory && inventory->IsClosed()) {
        // Clearing both keeps Update from taking a normal close for a destroyed container.
        m_Runtime.current = Ref<LootObject>();
        m_Runtime.open = false;
    }
}

} // namespace kindling
