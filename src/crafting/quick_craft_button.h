#pragma once

#include "items/item_tables.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"

namespace kindling {

/// A button of the inventory's quick-craft row: each press asks the inventory to quick-craft the item (its
/// `CraftItem` channel, which the quick-craft queue serves and which checks and takes the ingredients).
class QuickCraftButton : public Component {
public:
    AssetRef<ItemAsset> m_Item;
    int m_Amount = 1;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Item", &QuickCraftButton::m_Item).Field("m_Amount", &QuickCraftButton::m_Amount);
    }

    /// Binds a button on this object to Pressed.
    void Start() override;
    /// False when the item is unknown, the amount is not above 0 or the inventory refuses the order.
    bool Pressed();
};

} // namespace kindling
