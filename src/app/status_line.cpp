#include "app/status_line.h"

#include "events/player_event_handler.h"
#include "frontend/analytic_data.h"
#include "frontend/analytic_manager.h"
#include "items/savable_item.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/math/text.h"
#include "platform/sky/sky.h"
#include "player/raycast_data.h"

namespace kindling {
namespace {

std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

std::string StatusLine(Engine& engine) {
    const Clock& clock = engine.time();
    std::string line = "[t=" + FormatFixed(clock.time(), 2) + "s frame=" + std::to_string(clock.frameCount()) +
                       " objects=" + std::to_string(engine.roots().size()) + "]";
    if (const PlayerEventHandler* player = engine.FindObjectOfType<PlayerEventHandler>()) {
        line += " health=" + FormatFixed(player->Health.Get(), 2) +
                " stamina=" + FormatFixed(player->Stamina.Get(), 2) +
                " hunger=" + FormatFixed(player->Hunger.Get(), 2) + " thirst=" + FormatFixed(player->Thirst.Get(), 2) +
                " position=" + player->transform().position().ToString() +
                " look=" + player->LookDirection.Get().ToString();
        // What the body is doing.
        std::string moves;
        const std::pair<const char*, const Activity*> activities[] = {
            {"walk", &player->Walk}, {"run", &player->Run}, {"crouch", &player->Crouch}, {"jump", &player->Jump}};
        for (const auto& [name, activity] : activities) {
            if (activity->Active) {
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
    // What the player is being given this frame, so a scripted run shows its input.
    const InputLayer& input = engine.System<InputLayer>();
    std::string keys;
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
