/*
 * Builds a one-line snapshot of the running scene by appending key=value parts to one string in a
 * fixed order: clock, player hub, time of day, crafting road, input. Parts after the clock and
 * root count appear just when their source exists or has something to show, so a reader of the
 * line should look keys up by name, not by position. The crafting part comes from a helper whose
 * entries each start with a space, so an empty result leaves no gap. Objects are looked up afresh
 * on every call and nothing is kept between calls.
 */
#include "app/status_line.h"

#include "crafting/crafting_menu.h"
#include "crafting/crafting_processor.h"
#include "events/player_event_handler.h"
#include "frontend/analytic_data.h"
#include "frontend/analytic_manager.h"
#include "items/inventory_controller.h"
#include "items/inventory_state.h"
#include "items/loot_object.h"
#include "items/savable_item.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/math/text.h"
#include "platform/sky/sky.h"
#include "player/raycast_data.h"
#include "research/research_controller.h"

#include <algorithm>
#include <vector>

namespace kindling {
namespace {

// Pads one-digit clock parts: 8 becomes "08", 12 stays "12". Expects 0 or more, since a negative
// value would also get the leading zero.
std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

/// The units a loot object holds by item name, in the order the names first appear: "(Wood 28, Stone 9)".
std::string ItemCounts(LootObject& loot) {
    // A vector, not a map: a map would sort the names and lose the order of first appearance.
    std::vector<std::pair<std::string, long long>> counts;
    for (const auto& holder : loot.ItemHolders()) {
        if (!holder || !holder->HasItem()) {
            continue;
        }
        const std::string& name = holder->CurrentItem()->Name();
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == name; });
        // Appending may move the vector's storage and leave the old iterator dangling, so it is
        // taken again from the new end.
        if (it == counts.end()) {
            counts.emplace_back(name, 0);
            it = counts.end() - 1;
        }
        // Stacks of one name add up: Wood 20, Stone 9 and Wood 8 end as "Wood 28, Stone 9".
        it->second += holder->CurrentItem()->CurrentInStack();
    }
    std::string text;
    for (const auto& [name, count] : counts) {
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    // A loot object with no items still yields "()", so an open but empty inventory differs from
    // one without a loot object.
    return "(" + text + ")";
}

/// The crafting road: the inventory's state and contents while it is open, the bench whose menu shows with its queue
/// and output, the research screen, and the crafting and research counts once there are any.
std::string CraftingStatus(Engine& engine) {
    std::string line;
    InventoryController* inventory = InventoryController::Instance();
    // The bench part sits inside this block too, so no bench is reported while the inventory is
    // closed.
    if (inventory && !inventory->IsClosed()) {
        const ET::InventoryState state = inventory->State.Get();
        // The number stays as the name if no entry of the enum's table matches.
        std::string stateName = std::to_string(static_cast<int>(state));
        for (const EnumName& entry : EnumNamesOf(state)) {
            if (entry.value == static_cast<int>(state)) {
                stateName = entry.name;
            }
        }
        line += " inventory=" + stateName;
        if (inventory->InventoryLoot) {
            line += " items=" + ItemCounts(*inventory->InventoryLoot);
        }
        const CraftingGUI* menu = engine.FindObjectOfType<CraftingGUI>();
        // The player's own crafting processor is passed over; a menu without a processor counts as
        // no bench.
        if (const CraftingProcessor* bench = menu ? menu->CurrentCraftingProcessor() : nullptr;
            bench && bench->CraftingLocation != CraftingLocation::Player) {
            line +=
                " bench=\"" + bench->gameObject().name() + "\" queue=" + std::to_string(bench->CraftingQueue().size());
            if (bench->m_CraftingLoot) {
                line += " output=" + ItemCounts(*bench->m_CraftingLoot);
            }
        }
    }
    if (const PlayerEventHandler* player = engine.FindObjectOfType<PlayerEventHandler>();
        player && player->ShowTechnology.Active) {
        line += " research=open";
    }
    if (const AnalyticManager* analytics = AnalyticManager::instance();
        analytics && analytics->analyticData && analytics->analyticData->itemCrafted > 0) {
        line += " crafted=" + std::to_string(analytics->analyticData->itemCrafted);
    }
    if (const ResearchController* research = ResearchController::Instance();
        research && !research->ResearchedTech().empty()) {
        std::string names;
        for (const auto& id : research->ResearchedTech()) {
            // The first name opens with a quote and later ones with a comma first, giving "A", "B"
            // without a trailing separator.
            names += (names.empty() ? "\"" : ", \"") + id + "\"";
        }
        line += " researched=(" + names + ")";
    }
    return line;
}

} // namespace

std::string StatusLine(Engine& engine) {
    const Clock& clock = engine.time();
    std::string line = "[t=" + FormatFixed(clock.time(), 2) + "s frame=" + std::to_string(clock.frameCount()) +
                       " objects=" + std::to_string(engine.roots().size()) + "]";
    // Without a player hub the whole block drops out, including the equipped item, the chopped and
    // mined counts and the aim.
    if (const PlayerEventHandler* player = engine.FindObjectOfType<PlayerEventHandler>()) {
        line += " health=" + FormatFixed(player->Health.Get(), 2) +
                " stamina=" + FormatFixed(player->Stamina.Get(), 2) +
                " hunger=" + FormatFixed(player->Hunger.Get(), 2) + " thirst=" + FormatFixed(player->Thirst.Get(), 2) +
                " position=" + player->transform().position().ToString() +
                " look=" + player->LookDirection.Get().ToString();
        // What the body is doing.
        std::string moves;
        // Holds pointers, so the loop reads the hub's live activities; the order here is the order
        // in the output, whichever started first.
        const std::pair<const char*, const Activity*> activities[] = {
            {"walk", &player->Walk}, {"run", &player->Run}, {"crouch", &player->Crouch}, {"jump", &player->Jump}};
        for (const auto& [name, activity] : activities) {
            if (activity->Active) {
                // The std::string makes this a string concatenation; two plain character pointers
                // cannot be added.
                moves += (moves.empty() ? "" : ",") + std::string(name);
            }
        }
        if (!moves.empty()) {
            line += " moves=" + moves;
        }
        // What the hands hold, and what the player has chopped and mined so far, once there is any.
        if (const auto& item = player->EquippedItem.Get()) {
            line += " equipped=\"" + item->Name() + "\"";
        }
        if (const AnalyticManager* statistics = AnalyticManager::instance(); statistics && statistics->analyticData) {
            const AnalyticData& counts = *statistics->analyticData;
            // One count above 0 brings out both, as in "chopped=3 mined=0".
            if (counts.treeChopped > 0 || counts.oreMined > 0) {
                line += " chopped=" + std::to_string(counts.treeChopped) + " mined=" + std::to_string(counts.oreMined);
            }
        }
        // What lies under the crosshair, and whether the player can use it.
        if (const auto& aim = player->RaycastData.Get(); aim && aim->HitObject()) {
            line += " aim=\"" + aim->HitObject()->name() + "\"" + (aim->ObjectIsInteractable() ? " usable" : "");
        }
    }
    if (const Sky* sky = engine.FindObjectOfType<Sky>()) {
        const DateTime now = sky->dateTime();
        line += " time=" + TwoDigits(now.hour()) + ":" + TwoDigits(now.minute());
    }
    line += CraftingStatus(engine);
    // What the player is being given this frame, so a scripted run shows its input.
    const InputLayer& input = engine.System<InputLayer>();
    std::string keys;
    // Walks the codes upwards, so held keys are listed by code and not by the order of pressing.
    for (int code = 0; code < kKeyCodeCount; ++code) {
        if (input.heldKeys().test(static_cast<size_t>(code))) {
            keys += (keys.empty() ? "" : ",") + std::string(KeyCodeName(static_cast<KeyCode>(code)));
        }
    }
    if (!keys.empty()) {
        line += " keys=" + keys;
    }
    std::string axes;
    for (const AxisDefinition& axis : input.axes()) {
        // The comparison with 0 is exact, so an axis at 0.001 is still listed although two
        // decimals do not show its value.
        if (const float value = input.GetAxis(axis.name); value != 0.0f) {
            axes += (axes.empty() ? "" : ", ") + axis.name + " " + FormatFixed(value, 2);
        }
    }
    if (!axes.empty()) {
        line += " axes=(" + axes + ")";
    }
    return line;
}

} // namespace kindling
