#pragma once

#include "events/mono_singleton.h"
#include "items/item_tables.h"
#include "platform/data/designer_fields.h"

#include <vector>

namespace kindling {

/// The player's first inventory, hotbar and money at a new game.
class StartupItems : public MonoSingleton<StartupItems> {
public:
    struct ItemToAdd {
        AssetRef<ItemAsset> m_Name;
        int m_Count = 1;

        template <typename Fields>
        static void DescribeFields(Fields& f) {
            f.Field("m_Name", &ItemToAdd::m_Name).Field("m_Count", &ItemToAdd::m_Count);
        }
    };

    std::vector<ItemToAdd> m_InventoryItems;
    std::vector<ItemToAdd> m_HotbarItems;
    std::vector<ItemToAdd> m_InventoryItemsDebug;
    std::vector<ItemToAdd> m_HotbarItemsDebug;
    float InitialMoney = 500.0f;
    /// Gives the start items before the first frame, for scenes that no game flow starts.
    bool m_GiveOnStart = false;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_InventoryItems", &StartupItems::m_InventoryItems)
            .Field("m_HotbarItems", &StartupItems::m_HotbarItems)
            .Field("m_InventoryItemsDebug", &StartupItems::m_InventoryItemsDebug)
            .Field("m_HotbarItemsDebug", &StartupItems::m_HotbarItemsDebug)
            .Field("InitialMoney", &StartupItems::InitialMoney)
            .Field("m_GiveOnStart", &StartupItems::m_GiveOnStart);
    }

    /// Money = InitialMoney, then the inventory items into "Inventory" and the hotbar items into "Hotbar", in order.
    /// A name the catalogue does not hold is a warning and adds nothing.
    void SetPlayerDefaultInventory();

    void Start() override;
};

} // namespace kindling
