#pragma once

#include "crafting/smelting_station.h"
#include "events/value.h"
#include "items/item_container.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

namespace kindling {

/// The panel of one kind of smelting station: opened by the inventory for a station of its type, it shows the
/// station's input, fuel and output collections and its progress, until the inventory closes.
///
/// Lifecycle: Awake finds the "Input" and "Fuel" views below it; Start registers the open tryer of its type and
/// listens to the inventory's state.
class SmeltingStationGUI : public Component {
public:
    Value<bool> IsBurning{false};
    SmeltingStationType m_Type = SmeltingStationType::Furnace;
    Ref<ItemContainer> m_LootContainer;
    Ref<Image> m_ProgressBar;

    SmeltingStation* CurrentStation() const { return m_Run.station.get(); }

    void Awake() override;
    void Start() override;
    bool Try_OpenSmeltingStation(const Ref<SmeltingStation>& station);

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Type", &SmeltingStationGUI::m_Type)
            .Field("m_LootContainer", &SmeltingStationGUI::m_LootContainer)
            .Field("m_ProgressBar", &SmeltingStationGUI::m_ProgressBar);
    }

private:
    void OnChanged_Progress();
    void OnChanged_StationBurning();
    void OnChanged_InventoryState();
    void Unbind();

    struct RunState {
        Ref<SmeltingStation> station;
        Ref<ItemContainer> input;
        Ref<ItemContainer> fuel;
    } m_Run;
};

} // namespace kindling
