// The crafting menu's refresh against a plain loop counting the same items.
//
// BM_MenuRefreshRatio loads the shipped City, fills the player's inventory and hotbar to the last holder and opens
// the crafting menu. A refresh (what opening a bench does) filters every recipe entry of the catalogue for the tab
// and the place, the research lock included, and shows the inspected recipe's details, counting what the player
// holds of each ingredient. The baseline is a plain loop over the same catalogue items asking the same place and
// research questions and counting the same ingredients over the same holders. With the argument 1 the details of
// every craftable item are shown (and counted by the baseline) as well. The counter "ratio" is refresh time over
// baseline time (goal: at most 2 for the refresh).
#include "app/runner.h"
#include "crafting/crafting_menu.h"
#include "crafting/crafting_processor.h"
#include "items/inventory_controller.h"
#include "items/item_container.h"
#include "items/item_database.h"
#include "items/loot_object.h"
#include "items/savable_item.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "shipped_data.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace kindling {
namespace {

void BM_MenuRefreshRatio(benchmark::State& state) {
    Engine engine(ShippedDataSettings("crafting"));
    engine.log().SetEchoToStderr(false);
    DataErrors errors;
    if (!LoadGameData(engine, errors) || !engine.System<SceneManager>().LoadScene("City")) {
        state.SkipWithError("the shipped data does not load");
        return;
    }
    engine.RunFrames(40);
    InventoryController* inventory = InventoryController::Instance();
    CraftingGUI* menu = engine.FindObjectOfType<CraftingGUI>();
    CraftingListHandler* list = engine.FindObjectOfType<CraftingListHandler>();
    if (!inventory || !menu || !list || !menu->m_CraftingInspector) {
        state.SkipWithError("the City has no crafting menu");
        return;
    }
    const std::shared_ptr<ItemDatabase> database = inventory->Database();
    std::vector<std::shared_ptr<ItemData>> craftable;
    std::vector<std::shared_ptr<ItemData>> all;
    for (const ItemCategory& category : database->m_Categories) {
        for (const auto& item : category.m_Items) {
            all.push_back(item);
            if (item->IsCraftable()) {
                craftable.push_back(item);
            }
        }
    }
    // Every holder full, with a spread of the catalogue's items.
    std::vector<std::shared_ptr<ItemHolder>> holders;
    for (const char* view : {"Inventory", "Hotbar"}) {
        for (const auto& holder : inventory->GetItems(view)->CurrentLootObject()->ItemHolders()) {
            holder->SetItem(MakeItem(all[holders.size() % all.size()], 1));
            holders.push_back(holder);
        }
    }
    inventory->SetState.Try(ET::InventoryState::Normal);
    CraftingInspector& inspector = *menu->m_CraftingInspector;

    const bool allDetails = state.range(0) != 0;
    const std::shared_ptr<ItemData> inspected = craftable.front();
    const CraftingLocation place = menu->CurrentCraftingProcessor()->CraftingLocation;
    int64_t sink = 0;
    double menuNs = 0.0;
    double loopNs = 0.0;
    auto count = [&](const ItemData& item) {
        for (const RequiredItem& ingredient : item.Recipe().RequiredItems()) {
            int have = 0;
            for (const auto& holder : holders) {
                const auto& current = holder->CurrentItem();
                if (current && current->Name() == ingredient.Name()) {
                    have += current->CurrentInStack();
                }
            }
            sink += have;
        }
    };
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        list->OnChanged_Category();
        if (allDetails) {
            for (const auto& item : craftable) {
                inspector.ShowRecipeInfo(item);
            }
        } else {
            inspector.ShowRecipeInfo(inspected);
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (const auto& item : craftable) {
            sink += item->IsCraftableOnBench(place) && item->IsResearched();
            if (allDetails) {
                count(*item);
            }
        }
        if (!allDetails) {
            count(*inspected);
        }
        benchmark::DoNotOptimize(sink);
        const auto t2 = std::chrono::steady_clock::now();
        menuNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        loopNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio"] = loopNs > 0.0 ? menuNs / loopNs : 0.0;
    state.counters["menu_us"] = menuNs / 1000.0 / static_cast<double>(state.iterations());
    state.counters["loop_us"] = loopNs / 1000.0 / static_cast<double>(state.iterations());
}
// 0: opening a bench (every entry filtered, the inspected recipe's details); 1: the details of every recipe too.
BENCHMARK(BM_MenuRefreshRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
