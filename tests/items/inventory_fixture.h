#pragma once

#include "events/gui_controller.h"
#include "events/player_event_handler.h"
#include "frontend/message_displayer.h"
#include "game/game_components.h"
#include "item_fixture.h"
#include "items/inventory_controller.h"
#include "items/item_container.h"
#include "items/loot_container_opener.h"
#include "items/loot_object.h"
#include "items/slot.h"
#include "platform/data/component_registry.h"
#include "platform/data/template_library.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/text.h"
#include "player/item_pickup.h"

#include <string>
#include <vector>

namespace kindling::test {

/// The player's side of the items: a player hub, the GUI with the views "Inventory" (4 holders), "Hotbar" (2),
/// "Loot" and "Head" (equipment, 1), their loot objects, the inventory controller, the loot opener and the HUD's
/// message list; the pickup templates "Wood Pickup" and "Axe Pickup" carry an ItemPickup.
class InventoryTest : public ItemTest {
protected:
    GameObject& playerObject = Make("Male_Player");
    PlayerEventHandler& player = playerObject.AddComponent<PlayerEventHandler>();
    GameObject& gui = Make("GUI");
    LootObject& inventoryLoot = Collection("Inventory Loot", 4);
    LootObject& hotbarLoot = Collection("Hotbar Loot", 2);
    LootObject& headLoot = Collection("Head Loot", 1);
    ItemContainer& inventoryView = View("Inventory");
    ItemContainer& hotbarView = View("Hotbar");
    ItemContainer& lootView = View("Loot");
    ItemContainer& headView = View("Head");
    GameObject& messages = Make("Messages", &gui);
    GameObject& lineTemplate = Make("Line", &messages);
    MessageDisplayer* displayer = nullptr;
    InventoryController* inventory = nullptr;
    LootContainerOpener* opener = nullptr;

    InventoryTest() {
        RegisterGameComponents(engine().System<ComponentRegistry>());
        DataErrors errors;
        engine().System<TemplateLibrary>().AddDocument(nlohmann::json::parse(R"({"templates": [
            {"name": "Wood Pickup", "components": [{"type": "ItemPickup"}]},
            {"name": "Axe Pickup", "rotation": [0, 90, 0], "components": [{"type": "ItemPickup"}]}]})"),
                                                       "test templates", errors);
        EXPECT_TRUE(errors.empty());
        headView.m_RequiredCategories = {"Head Equipment"};

        lineTemplate.AddComponent<CanvasGroup>();
        lineTemplate.AddComponent<LayoutElement>();
        lineTemplate.AddComponent<Text>();
        displayer = &Make("Message Displayer", &gui).AddComponent<MessageDisplayer>();
        displayer->m_MessageTemplate = Ref<GameObject>(&lineTemplate);

        gui.AddComponent<GUIController>();
        GameObject& controller = Make("Inventory Controller");
        // The controller's fields are set before it wakes, as data would set them.
        controller.SetActive(false);
        inventory = &controller.AddComponent<InventoryController>();
        inventory->InventoryLoot = Ref<LootObject>(&inventoryLoot);
        inventory->HotbarLoot = Ref<LootObject>(&hotbarLoot);
        inventory->EquipmentLoots = {Ref<LootObject>(&headLoot)};
        inventory->m_EquipmentList = {"Head"};
        controller.SetActive(true);
        opener = &Make("Loot Panel", &gui).AddComponent<LootContainerOpener>();
        // Past the first half second, so that the first state change is allowed.
        RunFrames(40);
    }

    LootObject& Collection(const std::string& name, int capacity, bool players = true) {
        LootObject& loot = Make(name).AddComponent<LootObject>();
        loot.m_Capacity = capacity;
        loot.PlayersLootObject = players;
        return loot;
    }

    ItemContainer& View(const std::string& name) {
        GameObject& object = Make(name + " View", &gui);
        ItemContainer& view = object.AddComponent<ItemContainer>();
        view._Name = name;
        GameObject& parent = Make("Slots", &object);
        GameObject& slotTemplate = Make("Slot Template", &object);
        slotTemplate.AddComponent<Slot>();
        slotTemplate.SetActive(false);
        view.m_SlotTemplate = Ref<GameObject>(&slotTemplate);
        view.m_SlotsParent = Ref<GameObject>(&parent);
        return view;
    }

    /// Puts items into the collection's holders, in order; an empty name leaves the holder empty.
    void Fill(LootObject& loot, const std::vector<std::pair<std::string, int>>& content) {
        const auto& holders = loot.ItemHolders();
        for (size_t i = 0; i < content.size() && i < holders.size(); ++i) {
            holders[i]->SetItem(content[i].first.empty() ? nullptr : Item(content[i].first, content[i].second));
        }
    }

    /// "Wood 20", "-" for an empty holder.
    static std::vector<std::string> Describe(LootObject& loot) {
        std::vector<std::string> out;
        for (const auto& holder : loot.ItemHolders()) {
            out.push_back(holder->HasItem() ? holder->CurrentItem()->Name() + " " +
                                                  std::to_string(holder->CurrentItem()->CurrentInStack())
                                            : "-");
        }
        return out;
    }

    /// The texts of the message lines shown now (the template excluded), oldest first.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const Transform* child : messages.transform().children()) {
            const GameObject& line = child->gameObject();
            if (&line != &lineTemplate && line.alive()) {
                out.push_back(line.GetComponent<Text>()->text());
            }
        }
        return out;
    }

    /// The pickups lying in the world: "Wood 20".
    std::vector<std::string> Pickups() {
        std::vector<std::string> out;
        for (ItemPickup* pickup : engine().FindObjectsOfType<ItemPickup>()) {
            out.push_back(pickup->ItemToAdd
                              ? pickup->ItemToAdd->Name() + " " + std::to_string(pickup->ItemToAdd->CurrentInStack())
                              : "empty");
        }
        return out;
    }

    bool Open(ET::InventoryState state) { return inventory->SetState.Try(state); }
};

} // namespace kindling::test
