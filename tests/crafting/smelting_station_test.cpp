/*
 * Tests a furnace that turns ore into fragments while it has both fuel and input. Setting an item
 * in either slot makes the station decide at once whether it burns; while burning, it counts down
 * times stored on the fuel and input items themselves and moves finished units to the output. The
 * fire light and the damage area follow the burning state. Since the remaining times live on the
 * items, the tests read them back from there.
 */
#include "../building/building_fixture.h"
#include "building/damage_area.h"
#include "crafting/firelight.h"
#include "crafting/smelting_station.h"
#include "items/item_holder.h"
#include "platform/render/light.h"

namespace kindling::test {
namespace {

// The slots, light and damage area are created before the station that points to them. Fuel and
// input have one holder each, so a test can name them directly.
class Smelting : public BuildingTest {
protected:
    LootObject& fuel = Collection("Furnace Fuel", 1, false);
    LootObject& input = Collection("Furnace Input", 1, false);
    LootObject& output = Collection("Furnace Output", 4, false);
    GameObject& furnace = Make("Furnace");
    GameObject& lightObject = Make("Fire Light", &furnace);
    Light& light = lightObject.AddComponent<Light>();
    Firelight& firelight = lightObject.AddComponent<Firelight>();
    DamageArea& area = furnace.AddComponent<DamageArea>();
    SmeltingStation* station = nullptr;

    Smelting() {
        // Starts dark, so light seen later must come from the fire being lit.
        light.SetIntensity(0);
        SmeltingStation& s = furnace.AddComponent<SmeltingStation>();
        s.FuelSlot = &fuel;
        s.InputSlot = &input;
        s.LootSlots = &output;
        s.m_FireLight = &firelight;
        s.m_DamageArea = &area;
        station = &s;
        RunFrames(1);
    }
    ItemHolder& FuelHolder() { return *fuel.ItemHolders()[0]; }
    ItemHolder& InputHolder() { return *input.ItemHolders()[0]; }
    // The holder must contain an item with this property, as both are dereferenced without a
    // check.
    float TimeLeft(ItemHolder& holder, std::string_view property) {
        return holder.CurrentItem()->GetPropertyValue(property)->Float().m_Current;
    }
};

TEST_F(Smelting, BurnsThreeUnitsOverSixSecondsAndKeepsTheFuelsRemainder) {
    FuelHolder().SetItem(Item("Wood Log", 1));
    InputHolder().SetItem(Item("Metal Ore", 3));
    EXPECT_TRUE(station->IsBurning.Get());
    EXPECT_TRUE(area.Active());
    RunSeconds(1.05f);
    // One unit of ore takes 2 s, so about 1 s in, half of it is done.
    EXPECT_NEAR(station->Progress.Get(), 0.5f, 0.06f);
    EXPECT_TRUE(firelight.TargetState());
    EXPECT_GT(light.intensity(), 0.5f) << "lit";
    RunSeconds(5.2f);
    EXPECT_EQ(Describe(output), (std::vector<std::string>{"Metal Fragments 3", "-", "-", "-"}));
    EXPECT_FALSE(InputHolder().HasItem());
    EXPECT_FALSE(station->IsBurning.Get());
    EXPECT_FALSE(area.Active());
    EXPECT_EQ(station->Progress.Get(), 0.0f);
    // Three units use 3 * 2 = 6 of the log's 10 seconds. The other 4 stay on the item for the next
    // burn.
    EXPECT_NEAR(TimeLeft(FuelHolder(), "Fuel Time"), 4.0f, 0.15f);
    RunSeconds(1);
    EXPECT_EQ(light.intensity(), 0.0f) << "dark again";
}

TEST_F(Smelting, RunningOutOfFuelStopsAndNewFuelResumesWhereTheInputWas) {
    auto log = Item("Wood Log", 1);
    // Leaves the log 1 of its 10 seconds, so it runs out halfway through the first 2 s unit.
    log->GetPropertyValue("Fuel Time")->SetValue(ItemProperty::Type::Float, ItemProperty::Float{1, 10});
    FuelHolder().SetItem(log);
    InputHolder().SetItem(Item("Metal Ore", 2));
    RunSeconds(1.2f);
    EXPECT_FALSE(station->IsBurning.Get());
    EXPECT_FALSE(FuelHolder().HasItem()) << "the last unit is used up";
    const float left = TimeLeft(InputHolder(), "Burn Time");
    EXPECT_NEAR(left, 1.0f, 0.15f);
    RunSeconds(1);
    // An exact comparison: without fire the input's time is not touched at all, neither counted
    // down nor reset.
    EXPECT_EQ(TimeLeft(InputHolder(), "Burn Time"), left) << "cold: nothing burns";

    FuelHolder().SetItem(Item("Wood Log", 1));
    EXPECT_TRUE(station->IsBurning.Get());
    // Finishing takes only the time that was left, about 1 s, rather than a full 2 s, and one of
    // the two units remains.
    RunSeconds(left + 0.15f);
    EXPECT_EQ(Describe(output)[0], "Metal Fragments 1");
    EXPECT_EQ(InputHolder().CurrentItem()->CurrentInStack(), 1);
}

TEST_F(Smelting, TakingTheInputOutStopsAtOnceAndANewItemIsCapturedAnew) {
    FuelHolder().SetItem(Item("Wood Log", 2));
    InputHolder().SetItem(Item("Metal Ore", 2));
    RunSeconds(0.55f);
    EXPECT_GT(station->Progress.Get(), 0.0f);
    // Another qualifying stack swapped in while burning: its own time counts down.
    auto fresh = Item("Metal Ore", 1);
    // The test keeps its own pointer to this item, so it can see that the countdown moved over to
    // the new stack.
    InputHolder().SetItem(fresh);
    RunSeconds(0.35f);
    EXPECT_LT(fresh->GetPropertyValue("Burn Time")->Float().m_Current, 2.0f);
    InputHolder().SetItem(nullptr);
    // No time has passed since the slot was emptied, so the change itself has to stop the fire and
    // reset the progress.
    EXPECT_FALSE(station->IsBurning.Get());
    EXPECT_EQ(station->Progress.Get(), 0.0f);
}

TEST_F(Smelting, AZeroBurnTimeFinishesAUnitEachStepWithoutDividingByZero) {
    FuelHolder().SetItem(Item("Wood Log", 1));
    InputHolder().SetItem(Item("Quick Ore", 3));
    // Three units within 0.35 s: a zero time still costs a step per unit. Progress as a share of
    // that zero time would be 0 / 0, hence the NaN check below.
    RunSeconds(0.35f);
    EXPECT_EQ(Describe(output)[0], "Metal Fragments 3");
    EXPECT_FALSE(station->IsBurning.Get());
    EXPECT_FALSE(std::isnan(station->Progress.Get()));
}

TEST_F(Smelting, ANonFuelNeverLightsAndSharedCollectionsAreAnError) {
    FuelHolder().SetItem(Item("Stone", 1));
    InputHolder().SetItem(Item("Metal Ore", 1));
    RunSeconds(0.5f);
    EXPECT_FALSE(station->IsBurning.Get());

    GameObject& bad = Make("Bad Furnace");
    SmeltingStation& shared = bad.AddComponent<SmeltingStation>();
    shared.FuelSlot = &fuel;
    // Fuel and input are deliberately the same collection; the station reports this once the frame
    // below lets it start.
    shared.InputSlot = &fuel;
    shared.LootSlots = &output;
    RunFrames(1);
    EXPECT_TRUE(log().Contains("must be three different collections"));
}

} // namespace
} // namespace kindling::test
