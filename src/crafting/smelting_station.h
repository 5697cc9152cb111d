#pragma once

#include "building/damage_area.h"
#include "crafting/firelight.h"
#include "events/value.h"
#include "items/item_property.h"
#include "items/loot_object.h"
#include "platform/audio/audio_source.h"
#include "platform/data/enum_name.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "player/interactable_object.h"

#include <memory>
#include <span>
#include <string>

namespace kindling {

class ItemHolder;

enum class SmeltingStationType : int { Furnace = 0, Campfire = 1 };
std::span<const EnumName> EnumNamesOf(SmeltingStationType);

/// A furnace or campfire: burns the fuel slot's item to turn the input slot's item, one unit after another, into
/// its "Burn Result" in the output collection, in steps of UPDATE_INTERVAL seconds of game time. While it burns its
/// fire, fire sound, light and damage area are on. It burns whether or not its panel is open.
///
/// The partial times live in the items' own "Burn Time" and "Fuel Time" values, so a half-burned stack keeps its
/// progress anywhere. The captured values follow the items in the slots: a different qualifying item put in while
/// burning is captured anew. A default time of 0 finishes a unit each step.
///
/// Lifecycle: Start checks that its three collections are distinct, listens to the first holder of the fuel and
/// input collections and starts dark and silent; OnInteract asks the inventory to open its panel.
class SmeltingStation : public InteractableObject {
public:
    static constexpr float UPDATE_INTERVAL = 0.1f;
    /// Volume change per real second of the fire sound's fade.
    static constexpr float FADE_SPEED = 3.0f;
    static constexpr const char* kNoResultWarning =
        "The item has burned but no result was given, make sure the item has the 'Burn Result' property, so we know "
        "what to add as a result of burning / smelting.";

    Value<bool> IsBurning{false};
    Value<float> Progress{0.0f};
    Ref<LootObject> FuelSlot;
    Ref<LootObject> InputSlot;
    Ref<LootObject> LootSlots;
    SmeltingStationType m_Type = SmeltingStationType::Furnace;
    Ref<GameObject> m_Fire;
    Ref<AudioSource> m_FireSource;
    Ref<Firelight> m_FireLight;
    float m_FireVolume = 0.6f;
    Ref<DamageArea> m_DamageArea;

    const std::string& ItemResult() const { return m_Run.itemResult; }

    void Start() override;
    void OnInteract() override;
    void StopBurning();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("FuelSlot", &SmeltingStation::FuelSlot)
            .Field("InputSlot", &SmeltingStation::InputSlot)
            .Field("LootSlots", &SmeltingStation::LootSlots)
            .Field("m_Type", &SmeltingStation::m_Type)
            .Field("m_Fire", &SmeltingStation::m_Fire)
            .Field("m_FireSource", &SmeltingStation::m_FireSource)
            .Field("m_FireLight", &SmeltingStation::m_FireLight)
            .Field("m_FireVolume", &SmeltingStation::m_FireVolume)
            .Field("m_DamageArea", &SmeltingStation::m_DamageArea);
    }

private:
    void On_HolderUpdated(const std::shared_ptr<ItemHolder>& holder);
    void OnChanged_IsBurning();
    /// The fuel and input holders with qualifying items, or false.
    bool Ready(std::shared_ptr<ItemHolder>& fuel, std::shared_ptr<ItemHolder>& input) const;
    void Capture(const ItemHolder& fuel, const ItemHolder& input);
    /// Forgets the captured values and goes dark; the caller stops the routine.
    void EndBurning();
    Routine C_Burn();
    Routine C_FadeVolume(float target);
    std::shared_ptr<ItemHolder> FirstHolder(const Ref<LootObject>& loot) const;

    struct RunState {
        std::shared_ptr<ItemProperty::Value> burnTimeProperty;
        std::shared_ptr<ItemProperty::Value> fuelTimeProperty;
        std::string itemResult;
        Coroutine burning;
        Coroutine fade;
        bool inBurnStep = false;
        bool valid = false;
    } m_Run;
};

} // namespace kindling
