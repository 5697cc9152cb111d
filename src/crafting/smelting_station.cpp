/*
 * Burns a fuel stack and an input stack side by side. Updates of either slot's first holder reach
 * On_HolderUpdated, which captures the items' time values and starts C_Burn, captures anew, or
 * stops. C_Burn lowers both times at each interval, delivers a result when the input's time runs
 * out and takes a unit off the stack whose time is spent. A stop requested during a step only
 * clears the state, and the inBurnStep flag leaves it to the coroutine to end itself. Changes of
 * IsBurning switch the fire, sound, light and damage area.
 */
#include "crafting/smelting_station.h"

#include "events/game_controller.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "items/item_tables.h"
#include "items/savable_item.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "rules/static_values.h"

#include <cmath>

namespace kindling {

namespace {

constexpr std::string_view kFuelTime = StaticValues::Strings::FUEL_TIME_PROPERTY;
constexpr std::string_view kBurnTime = StaticValues::Strings::BURN_TIME_PROPERTY;
constexpr std::string_view kBurnResult = StaticValues::Strings::BURN_RESULT_PROPERTY;

/// Lowers a time value by one step and returns the new current time.
float StepDown(ItemProperty::Value& value) {
    // Works on a local copy, so the lowered time has to be written back: a current time of 2.0 is
    // stored as 1.9.
    ItemProperty::Float time = value.Float();
    time.m_Current -= SmeltingStation::UPDATE_INTERVAL;
    value.SetValue(ItemProperty::Type::Float, time);
    return time.m_Current;
}

// Starts the next unit of a stack at the full default time; an overshoot below 0 is dropped, not
// charged to that unit.
void Refill(ItemProperty::Value& value) {
    const float full = value.Float().m_Default;
    value.SetValue(ItemProperty::Type::Float, ItemProperty::Float{full, full});
}

} // namespace

std::span<const EnumName> EnumNamesOf(SmeltingStationType) {
    // Static, so the returned span stays valid after the call. The numbers must match the
    // enumerators of SmeltingStationType.
    static constexpr EnumName kNames[] = {{"Furnace", 0}, {"Campfire", 1}};
    return kNames;
}

// Only the front holder of a collection takes part in burning. Null when the collection is gone or
// has no holders.
std::shared_ptr<ItemHolder> SmeltingStation::FirstHolder(const Ref<LootObject>& loot) const {
    LootObject* live = loot.get();
    if (!live) {
        return nullptr;
    }
    const HolderList& holders = live->ItemHolders();
    return holders.empty() ? nullptr : holders.front();
}

void SmeltingStation::Start() {
    const LootObject* fuel = FuelSlot.get();
    const LootObject* input = InputSlot.get();
    const LootObject* output = LootSlots.get();
    if (!fuel || !input || !output || fuel == input || fuel == output || input == output) {
        Log::Error(
            "SmeltingStation on \"" + gameObject().name() +
            "\": FuelSlot, InputSlot and LootSlots must be three different collections; the station stays cold.");
        m_Run.valid = false;
    } else {
        m_Run.valid = true;
        if (std::shared_ptr<ItemHolder> holder = FirstHolder(FuelSlot)) {
            holder->Updated.AddListener({this, &SmeltingStation::On_HolderUpdated});
        }
        if (std::shared_ptr<ItemHolder> holder = FirstHolder(InputSlot)) {
            holder->Updated.AddListener({this, &SmeltingStation::On_HolderUpdated});
        }
    }
    IsBurning.AddChangeListener({this, &SmeltingStation::OnChanged_IsBurning});
    // IsBurning starts out false, so the update is forced to make the listener added above run
    // once and put everything into the unlit state.
    IsBurning.SetAndForceUpdate(false);
    if (m_Run.valid) {
        // The slots may already hold items before the listeners are added, so the check is run
        // once by hand. The handler ignores its argument.
        On_HolderUpdated(nullptr);
    }
}

void SmeltingStation::OnInteract() {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory) {
        return;
    }
    if (m_Type == SmeltingStationType::Furnace) {
        inventory->OpenFurnace.Try(Ref<SmeltingStation>(this));
    } else if (m_Type == SmeltingStationType::Campfire) {
        inventory->OpenCampfire.Try(Ref<SmeltingStation>(this));
    }
}

// Assigns both holders even when the answer is false, and either may then be null; use them only
// after true.
bool SmeltingStation::Ready(std::shared_ptr<ItemHolder>& fuel, std::shared_ptr<ItemHolder>& input) const {
    fuel = FirstHolder(FuelSlot);
    input = FirstHolder(InputSlot);
    return fuel && input && fuel->HasItem() && input->HasItem() && fuel->CurrentItem()->HasProperty(kFuelTime) &&
           input->CurrentItem()->HasProperty(kBurnTime) && input->CurrentItem()->HasProperty(kBurnResult);
}

// Call only after Ready returned true, because the current items are used unchecked. The time
// values are held by shared pointer, so lowering them lowers the items' own progress.
void SmeltingStation::Capture(const ItemHolder& fuel, const ItemHolder& input) {
    m_Run.fuelTimeProperty = fuel.CurrentItem()->GetPropertyValue(kFuelTime);
    m_Run.burnTimeProperty = input.CurrentItem()->GetPropertyValue(kBurnTime);
    const std::shared_ptr<ItemProperty::Value> result = input.CurrentItem()->GetPropertyValue(kBurnResult);
    m_Run.itemResult = result ? result->String() : std::string();
}

void SmeltingStation::On_HolderUpdated(const std::shared_ptr<ItemHolder>&) {
    if (!m_Run.valid) {
        return;
    }
    std::shared_ptr<ItemHolder> fuel;
    std::shared_ptr<ItemHolder> input;
    const bool ready = Ready(fuel, input);
    if (ready && !IsBurning.Get()) {
        Capture(*fuel, *input);
        // Set before the coroutine starts, so a further holder update finds the station burning
        // and does not start a second one.
        IsBurning.Set(true);
        m_Run.burning = StartCoroutine(C_Burn());
    } else if (ready) {
        // Another qualifying item put in while burning is captured anew, so its own times count down.
        if (fuel->CurrentItem()->GetPropertyValue(kFuelTime) != m_Run.fuelTimeProperty ||
            input->CurrentItem()->GetPropertyValue(kBurnTime) != m_Run.burnTimeProperty) {
            Capture(*fuel, *input);
        }
    } else if (IsBurning.Get()) {
        StopBurning();
    }
}

void SmeltingStation::EndBurning() {
    m_Run.burnTimeProperty.reset();
    m_Run.fuelTimeProperty.reset();
    m_Run.itemResult.clear();
    // Comes last, so listeners of IsBurning already see an empty ItemResult.
    IsBurning.Set(false);
}

void SmeltingStation::StopBurning() {
    EndBurning();
    // The burn step ends itself after stopping; a routine is never stopped from inside its own step.
    if (!m_Run.inBurnStep) {
        StopCoroutine(m_Run.burning);
        m_Run.burning = Coroutine();
    }
}

// Input and fuel run on separate clocks: with a burn time of 10 seconds and a fuel time of 25, one
// unit of fuel lasts for two and a half units of input.
Routine SmeltingStation::C_Burn() {
    for (;;) {
        co_await WaitForSeconds{UPDATE_INTERVAL};
        m_Run.inBurnStep = true;
        // Fetched again in each step, since the slots may have changed during the wait.
        const std::shared_ptr<ItemHolder> fuel = FirstHolder(FuelSlot);
        const std::shared_ptr<ItemHolder> input = FirstHolder(InputSlot);
        if (!fuel || !input || !fuel->HasItem() || !input->HasItem() || !m_Run.burnTimeProperty ||
            !m_Run.fuelTimeProperty) {
            StopBurning();
            break;
        }
        // Input.
        const std::shared_ptr<ItemProperty::Value> burnTime = m_Run.burnTimeProperty;
        const float burnLeft = StepDown(*burnTime);
        const float burnFull = burnTime->Float().m_Default;
        // With a full time of 10 and 2.5 left this gives 0.75. A full time of 0 or less reads as
        // complete, which also avoids the division.
        Progress.Set(burnFull > 0.0f ? 1.0f - burnLeft / burnFull : 1.0f);
        if (burnLeft <= 0.0f) {
            std::shared_ptr<ItemData> result;
            const std::shared_ptr<ItemDatabase> database = Engine::Current().Extension<ItemTables>().Database();
            // An unknown result name is only logged; the input unit is used up below all the same.
            if (database && database->FindItemByName(m_Run.itemResult, result)) {
                if (LootObject* output = LootSlots.get()) {
                    output->AddWithOverflow(result, 1);
                }
            } else {
                Log::Warning(kNoResultWarning);
            }
            const std::shared_ptr<SavableItem> item = input->CurrentItem();
            // The last unit empties the slot and ends the step before the fuel is charged, so the
            // fuel keeps the time it has left.
            if (item->CurrentInStack() == 1) {
                input->SetItem(nullptr);
                StopBurning();
                break;
            }
            Refill(*burnTime);
            item->SetCurrentInStack(item->CurrentInStack() - 1);
        }
        // Fuel.
        if (!m_Run.fuelTimeProperty) {
            break;
        }
        const std::shared_ptr<ItemProperty::Value> fuelTime = m_Run.fuelTimeProperty;
        if (StepDown(*fuelTime) <= 0.0f) {
            const std::shared_ptr<SavableItem> item = fuel->CurrentItem();
            if (!item || item->CurrentInStack() == 1) {
                fuel->SetItem(nullptr);
                StopBurning();
                break;
            }
            Refill(*fuelTime);
            item->SetCurrentInStack(item->CurrentInStack() - 1);
        }
        m_Run.inBurnStep = false;
        // A stop during the step cleared IsBurning but left this coroutine running, so it ends
        // itself here.
        if (!IsBurning.Get()) {
            break;
        }
    }
    // The breaks inside a step skip the reset in the loop. With the flag left set, a later
    // StopBurning would not stop its coroutine.
    m_Run.inBurnStep = false;
}

void SmeltingStation::OnChanged_IsBurning() {
    const bool burning = IsBurning.Get();
    if (GameObject* fire = m_Fire.get()) {
        fire->SetActive(burning);
    }
    if (m_FireSource) {
        // The earlier fade is stopped first; otherwise two routines would pull the volume toward
        // different targets.
        StopCoroutine(m_Run.fade);
        m_Run.fade = StartCoroutine(C_FadeVolume(burning ? m_FireVolume : 0.0f));
    }
    if (DamageArea* area = m_DamageArea.get()) {
        area->SetActive(burning);
    }
    if (!burning) {
        Progress.Set(0.0f);
    }
    if (Firelight* light = m_FireLight.get()) {
        light->Toggle(burning);
    }
}

Routine SmeltingStation::C_FadeVolume(float target) {
    // Fetched anew each frame, so the fade ends when the source goes away.
    while (AudioSource* source = m_FireSource.get()) {
        if (target > 0.0f && !source->isPlaying()) {
            source->Play();
        }
        if (std::fabs(source->volume() - target) <= 0.01f) {
            break;
        }
        // Uses unscaled time, so the fade also runs while the game is paused. At a speed of 3 per
        // second, going from 0 to 0.6 takes about 0.2 seconds; the min and max below keep a long
        // frame from overshooting.
        const float step = FADE_SPEED * Time::unscaledDeltaTime();
        const float volume = source->volume();
        source->SetVolume(volume < target ? std::min(target, volume + step) : std::max(target, volume - step));
        co_await NextFrame{};
    }
}

} // namespace kindling
