#include "app/status_line.h"

#include "events/player_event_handler.h"
#include "platform/engine/engine.h"
#include "platform/math/text.h"
#include "platform/sky/sky.h"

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
    }
    if (const Sky* sky = engine.FindObjectOfType<Sky>()) {
        const DateTime now = sky->dateTime();
        line += " time=" + TwoDigits(now.hour()) + ":" + TwoDigits(now.minute());
    }
    return line;
}

} // namespace kindling
