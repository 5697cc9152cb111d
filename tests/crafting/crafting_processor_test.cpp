/*
 * Tests the two ways of crafting over time. A processor holds a queue of orders, takes the
 * ingredients when an order is added, counts down once a second and pays out unit by unit, to its
 * own output or to the player. The quick-craft queue is fed through the inventory's CraftItem and
 * keeps one interface row per entry, of which only the oldest runs. Both refuse what cannot be
 * paid or exceeds eight entries, and refund on cancellation the units not yet made. The tests
 * advance the engine clock and compare item counts.
 */
#include "crafting/crafting_queue.h"
#include "crafting/crafting_table.h"
#include "crafting/queue_element.h"
#include "crafting_fixture.h"
#include "frontend/analytic_data.h"
#include "frontend/analytic_manager.h"
#include "platform/engine/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kindling::test {
namespace {

class ProcessorTest : public CraftingTest {
protected:
    // Must be declared before bench: members are initialised in declaration order, and the
    // initializer of bench calls MakeBench, which stores a reference to this collection. Its two
    // slots are few enough to fill completely.
    LootObject& output = Collection("Bench Output", 2, false);
    CraftingProcessor& bench = MakeBench();

    // The object is inactive until location and output are set, because enabling the processor
    // starts its ticking routine. That moment also fixes the phase of the later ticks.
    CraftingProcessor& MakeBench() {
        GameObject& object = Make("Tool Table");
        object.SetActive(false);
        CraftingProcessor& processor = object.AddComponent<CraftingProcessor>();
        processor.CraftingLocation = CraftingLocation::Tool;
        processor.m_CraftingLoot = Ref<LootObject>(&output);
        object.SetActive(true);
        return processor;
    }

    // Counts only the bench's collection, while Count covers inventory and hotbar, so together
    // they show where a unit was paid.
    int OutputCount(const std::string& item) { return output.GetItemCount(item); }
};

// A unit of a d-second recipe is paid on the d-th tick after it started; the next order starts on the tick after.
TEST_F(ProcessorTest, TicksPayUnitsOutInOrder) {
    Fill(inventoryLoot, {{"Wood", 20}});
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 3, 5)));
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 1, 5)));
    // The full price is taken when ordering: (3 + 1) * 2 = 8 of 20 wood.
    EXPECT_EQ(Count("Wood"), 12);
    // The routine ticked when the bench was enabled; the next ticks come at whole seconds from then.
    RunSeconds(0.5f);
    // Indexed by tick - 1. Units arrive on ticks 5, 10 and 15; the second order starts on tick 16
    // and pays on tick 20. Tick 21 shows that nothing more follows.
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4};
    for (int tick = 1; tick <= 21; ++tick) {
        // The half second run before the loop places every sample midway between two ticks, so
        // each step crosses exactly one.
        RunSeconds(1.0f);
        SCOPED_TRACE("tick " + std::to_string(tick));
        EXPECT_EQ(OutputCount("Plank"), expected[tick - 1]);
    }
    EXPECT_TRUE(bench.CraftingQueue().empty());
    EXPECT_EQ(Count("Plank"), 0) << "a bench pays into its own output";
}

TEST_F(ProcessorTest, PlayerProcessorPaysToThePlayerAndFullBenchOutputDrops) {
    GameObject& hands = Make("Hands");
    // This processor keeps its default location and gets no output collection, so its unit must
    // reach the player.
    CraftingProcessor& own = hands.AddComponent<CraftingProcessor>();
    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    ASSERT_TRUE(own.AddCraftToQueue(Order("Plank", 1, 5)));
    // Both output slots hold a full stack of stone, leaving no room for a plank. Each of the two
    // units is dropped when it is finished, hence two pickups of 1 rather than one of 2.
    Fill(output, {{"Stone", 100}, {"Stone", 100}});
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 2, 5)));
    RunSeconds(10.5f);
    EXPECT_EQ(Count("Plank"), 1);
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"Plank 1", "Plank 1"}));
}

TEST_F(ProcessorTest, NinthOrderIsRefusedAndKeepsTheIngredients) {
    Fill(inventoryLoot, {{"Wood", 20}});
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 1, 5)));
    }
    // Cleared so that the comparison below sees only the error of the refused order.
    log().Clear();
    EXPECT_FALSE(bench.AddCraftToQueue(Order("Plank", 1, 5)));
    EXPECT_EQ(log().errors(), (std::vector<std::string>{
                                  "Max craft already reached. Cant craft anymore. To do : Warning on crafting gui"}));
    // Eight orders cost 16 of the 20 wood. The remaining 4 would pay for a ninth, so it is the
    // queue limit that refuses it, and it does so before taking anything.
    EXPECT_EQ(Count("Wood"), 4);
    EXPECT_EQ(bench.CraftingQueue().size(), 8u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"<color=#FF0000>The crafting queue is full</color>"}));
}

// The payment is checked on the sums per item name, before anything is taken.
TEST_F(ProcessorTest, OrdersThePlayerCannotPayAreRefused) {
    Fill(inventoryLoot, {{"Wood", 5}});
    // Each of Twin's two wood entries would pass on its own with 5 held; only their sum of 6
    // exceeds it.
    EXPECT_FALSE(bench.AddCraftToQueue(Order("Twin", 1, 1))) << "3 + 3 wood, 5 held";
    EXPECT_FALSE(bench.AddCraftToQueue(Order("Plank", 3, 5)));
    EXPECT_FALSE(bench.AddCraftToQueue(Order("Plank", 0, 5)));
    // 2,000,000,000 * 2 = 4,000,000,000 is beyond a 32-bit int and would typically wrap to a
    // negative need, which any stock would seem to cover.
    EXPECT_FALSE(bench.AddCraftToQueue(Order("Plank", 2000000000, 5))) << "the product needs 64 bits";
    EXPECT_FALSE(bench.AddCraftToQueue(Order("Nothing", 1, 5)));
    EXPECT_EQ(Count("Wood"), 5);
    EXPECT_TRUE(bench.CraftingQueue().empty());
    // Five orders were refused but only four messages arrived, so a refusal does not always tell
    // the player.
    EXPECT_EQ(Messages().size(), 4u);
    // Fill replaces the earlier content instead of adding to it: 6 wood go in, Twin takes 6 and
    // none is left.
    Fill(inventoryLoot, {{"Wood", 6}});
    EXPECT_TRUE(bench.AddCraftToQueue(Order("Twin", 1, 1)));
    EXPECT_EQ(Count("Wood"), 0);
}

TEST_F(ProcessorTest, CancellingRefundsEveryUnitInFull) {
    Fill(inventoryLoot, {{"Wood", 20}, {"Wood", 20}});
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 4, 5)));
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 12, 5)));
    EXPECT_EQ(Count("Wood"), 8);
    // Four of the five seconds of the first unit pass; cancelling it refunds all four units.
    RunSeconds(4.5f);
    ASSERT_TRUE(bench.CancelCraftOnIndex(0));
    // The first order gives back 4 * 2 = 8 wood on top of the 8 left, although its first unit was
    // almost done.
    EXPECT_EQ(Count("Wood"), 16);
    // The waiting order starts counting on the next tick.
    RunSeconds(4.0f);
    EXPECT_EQ(OutputCount("Plank"), 0);
    // The four seconds before gave the new front order four ticks; this fifth one pays its first
    // unit, leaving 11 of 12 to refund.
    RunSeconds(1.0f);
    EXPECT_EQ(OutputCount("Plank"), 1);
    // 11 units of 2 wood are more than one stack of 20: they go into two holders, and what does not fit is dropped.
    Fill(inventoryLoot, {{"Stone", 100}, {"Stone", 100}, {"Wood", 16}, {"", 0}});
    ASSERT_TRUE(bench.CancelCraftOnIndex(0));
    // The refund of 22 wood is split into 20 and 2. The 16 in the third slot grow to 20, and the
    // other 18 land in the empty slot.
    EXPECT_EQ(Describe(inventoryLoot), (std::vector<std::string>{"Stone 100", "Stone 100", "Wood 20", "Wood 18"}));
    EXPECT_EQ(Pickups(), (std::vector<std::string>{}));
    EXPECT_TRUE(bench.CraftingQueue().empty());
}

TEST_F(ProcessorTest, RefundThatDoesNotFitIsDroppedAtThePlayer) {
    Fill(inventoryLoot, {{"Wood", 20}, {"Wood", 20}});
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 20, 5)));
    Fill(inventoryLoot, {{"Stone", 100}, {"Stone", 100}, {"Stone", 100}, {"Wood", 15}});
    // The hotbar is filled as well, since a refund could otherwise find room there.
    Fill(hotbarLoot, {{"Stone", 100}, {"Stone", 100}});
    ASSERT_TRUE(bench.CancelCraftOnIndex(0));
    EXPECT_EQ(Describe(inventoryLoot).back(), "Wood 20");
    // The refund is 40 wood in two stacks of 20. The slot with 15 takes 5, so one stack drops with
    // 15 and the other whole: 5 + 15 + 20 = 40.
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"Wood 20", "Wood 15"}));
}

TEST_F(ProcessorTest, CancelOutsideTheQueueIsAnError) {
    Fill(inventoryLoot, {{"Wood", 20}});
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 1, 5)));
    log().Clear();
    // With one order, 1 is the first index past the end and -1 lies before the start. Each attempt
    // logs one error and leaves the queue alone.
    EXPECT_FALSE(bench.CancelCraftOnIndex(1));
    EXPECT_FALSE(bench.CancelCraftOnIndex(-1));
    EXPECT_EQ(log().errors().size(), 2u);
    EXPECT_EQ(bench.CraftingQueue().size(), 1u);
}

// A restored queue: time left as stored, unknown items never block, too many orders cut.
TEST_F(ProcessorTest, RestoredQueues) {
    struct Case {
        int timeLeft;
        int ticksToFinish;
    } cases[] = {{2, 2}, {0, 1}, {-7, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("time left " + std::to_string(c.timeLeft));
        output.ResetLootObject();
        bench.SetCraftingQueue({Order("Plank", 1, c.timeLeft)});
        // Stops just after the last tick before the unit is due. With 2 seconds left this runs
        // 1.01 s and crosses one tick, and the second run crosses the paying one. The player is
        // given no wood in this test, so restoring an order does not charge for it.
        RunSeconds(0.01f + static_cast<float>(c.ticksToFinish - 1));
        const int before = OutputCount("Plank");
        RunSeconds(1.0f);
        EXPECT_EQ(before, 0);
        EXPECT_EQ(OutputCount("Plank"), 1);
    }

    log().Clear();
    // Two ticks are enough for Plank only if the unknown order leaves as a whole, rather than
    // spending a tick on each of its two units.
    bench.SetCraftingQueue({Order("Lost Item", 2, 1), Order("Plank", 1, 1)});
    EXPECT_EQ(bench.CraftingQueue().front()->Result(), nullptr);
    output.ResetLootObject();
    RunSeconds(2.0f);
    EXPECT_EQ(OutputCount("Plank"), 1) << "the unknown order left the queue";
    EXPECT_EQ(log().errors().size(), 1u);

    bench.SetCraftingQueue({Order("Lost Item", 2, 1)});
    EXPECT_TRUE(bench.CancelCraftOnIndex(0)) << "an unknown order can be cancelled, refunding nothing";

    CraftingProcessor::Queue many;
    for (int i = 0; i < 11; ++i) {
        many.push_back(Order("Plank", 1, 5));
    }
    log().Clear();
    bench.SetCraftingQueue(many);
    EXPECT_EQ(bench.CraftingQueue().size(), 8u);
    // Eleven orders are cut to eight with a single warning, not one for each order dropped.
    EXPECT_EQ(log().warnings().size(), 1u);
}

TEST_F(ProcessorTest, NothingAdvancesWhilePaused) {
    Fill(inventoryLoot, {{"Wood", 20}});
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Plank", 1, 5)));
    engine().time().SetTimeScale(0.0f);
    // At time scale 0 frames still run but game time stands still, so 600 of them bring no tick.
    RunFrames(600);
    EXPECT_EQ(bench.CraftingQueue().front()->TimeLeft(), 5);
    engine().time().SetTimeScale(1.0f);
    RunSeconds(5.5f);
    EXPECT_EQ(OutputCount("Plank"), 1);
}

TEST_F(ProcessorTest, ZeroDurationFinishesOnTheNextTick) {
    Fill(inventoryLoot, {{"Stone", 100}});
    ASSERT_TRUE(bench.AddCraftToQueue(Order("Pebble", 2, 0)));
    // Even without a duration a unit needs a tick of its own, so two pebbles take two ticks and
    // cannot all appear at once.
    RunSeconds(1.0f);
    EXPECT_EQ(OutputCount("Pebble"), 1);
    RunSeconds(1.0f);
    EXPECT_EQ(OutputCount("Pebble"), 2);
}

TEST_F(ProcessorTest, TickMessageFollowsEveryChange) {
    int ticks = 0;
    bench.TickMessage.AddListener(Unowned([&](const Ref<CraftingProcessor>&) { ++ticks; }));
    RunSeconds(3.0f);
    EXPECT_EQ(ticks, 0) << "an idle processor sends nothing";
    Fill(inventoryLoot, {{"Wood", 20}});
    bench.AddCraftToQueue(Order("Plank", 1, 5));
    EXPECT_EQ(ticks, 1);
    RunSeconds(2.0f);
    // One message for adding the order and one for each of the two ticks; the cancellation below
    // makes it four.
    EXPECT_EQ(ticks, 3);
    bench.CancelCraftOnIndex(0);
    EXPECT_EQ(ticks, 4);
}

TEST_F(ProcessorTest, UsingATableAsksToOpenItsProcessor) {
    GameObject& object = Make("Table");
    CraftingTable& table = object.AddComponent<CraftingTable>();
    table.m_CraftingProcessor = Ref<CraftingProcessor>(&bench);
    Ref<CraftingProcessor> asked;
    // The test puts its own handler on the request and records the processor it is given, so no
    // menu is needed to see what the table asks for.
    inventory->OpenCrafting.SetTryer(Unowned([&](const Ref<CraftingProcessor>& p) {
        asked = p;
        return true;
    }));
    table.OnInteract();
    EXPECT_EQ(asked.get(), &bench);
}

// ---- the quick-craft queue ----

class QuickCraftTest : public CraftingTest {
protected:
    GameObject& panel = Make("Queue Panel", &gui);
    GameObject& parent = Make("Queue", &panel);
    // This template row lives under the same parent as the rows made from it, which is why Rows
    // has to skip it.
    GameObject& row = Make("Queue Element", &parent);
    CraftingQueue* queue = nullptr;
    AnalyticManager& analytics = Make("Analytics").AddComponent<AnalyticManager>();

    QuickCraftTest() {
        QueueElement& element = row.AddComponent<QueueElement>();
        element.m_Icon = Ref<Image>(&Make("Icon", &row).AddComponent<Image>());
        element.m_RemainedTime = Ref<Text>(&Make("Time", &row).AddComponent<Text>());
        element.m_ProgressBar = Ref<Image>(&Make("Bar", &row).AddComponent<Image>());
        queue = &panel.AddComponent<CraftingQueue>();
        queue->m_QueueElementTemplate = Ref<GameObject>(&row);
        queue->m_QueueParent = Ref<GameObject>(&parent);
        // Gives the queue a frame to start with its template and parent set, before the first
        // entry is added.
        RunFrames(1);
    }

    // Goes through the inventory's request, as the interface would, and returns whether the entry
    // was accepted. A refusal must leave the ingredients untouched.
    bool Craft(const std::string& item, int amount) {
        return inventory->CraftItem.Try(std::make_shared<CraftData>(Data(item), amount));
    }

    /// The rows shown, top first: "Plank 5s (x3)".
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (const Transform* child : parent.transform().children()) {
            const GameObject& r = child->gameObject();
            // Besides the template, rows that have been destroyed but are still listed as children
            // are passed over.
            if (&r == &row || !r.alive()) {
                continue;
            }
            const QueueElement* e = r.GetComponent<QueueElement>();
            out.push_back(e->CraftData()->Result->m_Name + " " + e->m_RemainedTime->text());
        }
        return out;
    }

    // Counts completed entries, not units: Plank x2 adds 1.
    int Crafted() { return analytics.analyticData->itemCrafted; }
};

TEST_F(QuickCraftTest, EntriesCraftOneAtATimeOldestFirst) {
    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    ASSERT_TRUE(Craft("Plank", 2));
    ASSERT_TRUE(Craft("Twin", 1));
    ASSERT_TRUE(Craft("Pebble", 1));
    EXPECT_EQ(Count("Wood"), 10);
    // New rows go on top, so the oldest entry, the one being crafted, is at the bottom. Only its
    // time moves while the others wait.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Pebble 0s (x1)", "Twin 1s (x1)", "Plank 5s (x2)"}));
    RunSeconds(2.5f);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Pebble 0s (x1)", "Twin 1s (x1)", "Plank 3s (x2)"}));
    RunSeconds(3.0f);
    EXPECT_EQ(Count("Plank"), 1);
    RunSeconds(5.0f);
    EXPECT_EQ(Count("Plank"), 2);
    EXPECT_EQ(Crafted(), 1);
    RunSeconds(1.1f);
    EXPECT_EQ(Count("Twin"), 1);
    RunFrames(3);
    // Wood, Stone, Plank and Twin occupy one holder each by now, so the pebble falls to the ground
    // and still counts as crafted.
    EXPECT_EQ(Pickups(), (std::vector<std::string>{"Pebble 1"})) << "the four holders are full";
    EXPECT_EQ(Crafted(), 3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{}));
}

TEST_F(QuickCraftTest, LimitsAndPayment) {
    Fill(inventoryLoot, {{"Wood", 5}, {"Stone", 100}});
    EXPECT_FALSE(Craft("Twin", 1)) << "3 + 3 wood, 5 held: never crafted for free";
    EXPECT_FALSE(Craft("Plank", 3));
    EXPECT_EQ(Count("Wood"), 5);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(Craft("Pebble", 1));
    }
    EXPECT_FALSE(Craft("Pebble", 1)) << "m_MaxElements rows are shown";
    // Eight pebbles took 8 of 100 stone; the refused ninth took none.
    EXPECT_EQ(Count("Stone"), 92);
}

TEST_F(QuickCraftTest, CancellingRefundsAndStartsTheNext) {
    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    ASSERT_TRUE(Craft("Plank", 3));
    ASSERT_TRUE(Craft("Plank", 2));
    RunSeconds(5.5f);
    EXPECT_EQ(Count("Plank"), 1);
    EXPECT_EQ(Count("Wood"), 10);
    queue->ActiveElement()->CancelCrafting();
    // Five planks cost 10 of 20 wood. One of the first three is done, so cancelling returns 2 * 2
    // = 4. The cancelled entry is not counted as crafted, although it produced a plank.
    EXPECT_EQ(Count("Wood"), 14) << "the two units remaining";
    EXPECT_EQ(Crafted(), 0);
    // No frame has run since the cancellation, so the next entry must become active within the
    // same call.
    ASSERT_NE(queue->ActiveElement(), nullptr);
    EXPECT_EQ(queue->ActiveElement()->AmountToCraftRemained(), 2);
    RunSeconds(10.5f);
    EXPECT_EQ(Count("Plank"), 3);
    EXPECT_EQ(Crafted(), 1);
}

// An entry queued in the frame the active one completed starts at once, never waits behind a finished row.
TEST_F(QuickCraftTest, EntryAfterACompletionStarts) {
    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    ASSERT_TRUE(Craft("Pebble", 1));
    RunFrames(1);
    EXPECT_EQ(Count("Pebble"), 1);
    ASSERT_TRUE(Craft("Plank", 1));
    // Checked before another frame runs: the new entry has to be active as soon as it is queued.
    EXPECT_NE(queue->ActiveElement(), nullptr);
    RunSeconds(5.5f);
    EXPECT_EQ(Count("Plank"), 1);
}

TEST_F(QuickCraftTest, PausedClockStopsEntries) {
    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    ASSERT_TRUE(Craft("Pebble", 1));
    ASSERT_TRUE(Craft("Plank", 1));
    engine().time().SetTimeScale(0.0f);
    RunFrames(600);
    // The zero-second entry shows that completion needs the clock to move, not just frames to
    // pass.
    EXPECT_EQ(Count("Pebble"), 0);
    engine().time().SetTimeScale(1.0f);
    RunSeconds(5.5f);
    EXPECT_EQ(Count("Pebble"), 1);
    EXPECT_EQ(Count("Plank"), 1);
}

} // namespace
} // namespace kindling::test
