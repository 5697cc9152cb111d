// Every channel type the game uses exists before the subsystems that define its object types.
#include "events/activity.h"
#include "events/attempt.h"
#include "events/event_types.h"
#include "events/health_event_data.h"
#include "events/message.h"
#include "events/value.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kindling::test {
namespace {

// A shared_ptr can be held, copied and reset while T is still incomplete, which lets a channel
// carry a record type that has merely been declared. Dereferencing one does need the definition.
template <typename T>
using Record = std::shared_ptr<T>;

// Declaring the channels as members makes the compiler instantiate each class template, so a
// channel that needs its argument's full definition too early fails to build here. Creating the
// struct in the test adds the constructors and destructors.
struct Channels {
    Value<bool> b;
    Value<int> i;
    Value<float> f;
    Value<Vector2> v2;
    Value<Vector3> v3;
    Value<ET::TimeOfDay> timeOfDay;
    Value<ET::InventoryState> inventoryState;
    Value<Record<RaycastData>> raycast;
    Value<Record<SavableItem>> item;
    Value<Ref<BuildingPiece>> piece;
    Value<Record<Gunshot>> gunshot;
    Value<Record<CraftingCategory>> category;
    Value<Ref<CraftingCategoryButton>> categoryButton;

    Attempt<Record<HealthEventData>> health;
    Attempt<Ref<SleepingBag>> sleep;
    Attempt<Ref<NPCInteraction>> talk;
    Attempt<float> rotate;
    Attempt<ET::InventoryState> inventory;
    Attempt<Ref<SmeltingStation>> smelt;
    Attempt<Ref<LootObject>> loot;
    Attempt<Ref<CraftingProcessor>> processor;
    Attempt<Ref<Anvil>> anvil;
    Attempt<Record<CraftData>> craft;
    Attempt<Record<SavableItem>, bool> equip;

    Message<float> mf;
    Message<bool> mb;
    Message<std::string> ms;
    Message<Record<ItemHolder>> holder;
    Message<Record<ItemProperty::Value>> property;
    Message<Ref<PooledObject>> pooled;
    Message<Ref<Slot>> slot;
    Message<Record<CraftingCategory>> categoryMessage;
    Message<Ref<QueueElement>> queueElement;
    Message<Ref<CraftingCategoryButton>> categoryButtonMessage;
    Message<Ref<CraftingProcessor>> processorMessage;
    Message<Record<CraftingHolder>> order;
    Message<Ref<CraftingQueueElement>> queueElementMessage;
    Message<std::vector<Ref<CraftingQueueElement>>> queueElements;
    Message<Ref<TechnologyButton>> technology;
    Message<int, int, float> progress;
    Message<> plain;
    Activity activity;
};

TEST(ClosedInstances, RecordsOfTypesNotYetDefinedStillFlow) {
    auto channels = std::make_unique<Channels>();
    int heard = 0;
    channels->item.AddChangeListener(Unowned([&heard] { ++heard; }));
    // Null is a value like any other here: Set takes it and the listener is called, so listeners
    // of a record channel must be ready for null.
    channels->item.Set(nullptr);
    EXPECT_EQ(heard, 1);
    // An attempt with arguments fails without a tryer, so the true result shows that this one was
    // asked and was given the null item.
    channels->equip.SetTryer(Unowned([](const Record<SavableItem>& item, bool) { return item == nullptr; }));
    EXPECT_TRUE(channels->equip.Try(nullptr, false));
    // The braces form an empty vector, passed as the single argument. Nobody listens; the check is
    // that the call compiles and returns.
    channels->queueElements.Send({});
    channels->progress.Send(1, 2, 0.5f);
    // The channel was given no initial value, so it must hold a value-initialised one rather than
    // an indeterminate one.
    EXPECT_EQ(channels->timeOfDay.Get(), ET::TimeOfDay{});
}

} // namespace
} // namespace kindling::test
