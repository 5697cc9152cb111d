/*
 * Writes the game state as text and condenses it to a short hash, so that two runs can be
 * compared. StateText walks the object tree and then the hubs, views, skies, progress and
 * research, a line for each, through a StateWriter that rounds numbers. StateHash runs over the
 * bytes of that text, so the names, the order of the lines and every separator count: changing any
 * of them changes the hash of an unchanged game. When two hashes differ, comparing the texts shows
 * where.
 */
#include "app/state_hash.h"

#include "events/entity_event_handler.h"
#include "events/player_event_handler.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/sky/sky.h"
#include "player/mouse_look.h"
#include "research/research_controller.h"
#include "world/progress_manager.h"

#include <cmath>
#include <cstdio>

namespace kindling {

namespace {

/// Text of a number rounded to 1e-4, so that a last-bit difference never shows (and -0 reads as 0).
class StateWriter {
public:
    // Public because some callers append to it directly, past the rounding of Number.
    std::string text;

    StateWriter& Name(const std::string& name) {
        text += name;
        text += '=';
        return *this;
    }
    StateWriter& Number(double value) {
        // Infinity and NaN have no rounded integer, so they are written as words before llround
        // can see them.
        if (!std::isfinite(value)) {
            text += std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
        } else {
            // Four decimals kept as a whole number: 1.23456 becomes 12346 and -0.00001 becomes 0.
            text += std::to_string(std::llround(value * 1e4));
        }
        // The space keeps neighbouring numbers apart; without it 1 then 23 would read the same as
        // 12 then 3.
        text += ' ';
        return *this;
    }
    StateWriter& Flag(bool value) {
        text += value ? "1 " : "0 ";
        return *this;
    }
    StateWriter& Vector(Vector3 v) { return Number(v.x).Number(v.y).Number(v.z); }
    StateWriter& Vector(Vector2 v) { return Number(v.x).Number(v.y); }
    void End() { text += '\n'; }
};

// Writes the object and then its children, depth first, with the names joined to a path such as
// "Root/Arm/Hand". Siblings of the same name share a path and are told apart only by their order.
void WriteObject(StateWriter& out, const GameObject& object, const std::string& path) {
    const Transform& t = object.transform();
    Quaternion q = t.rotation();
    // Picks the form with w not negative: (0, 0, 0, -1) is written as (0, 0, 0, 1), so the sign a
    // calculation happened to end with does not change the hash.
    if (q.w < 0.0f) { // q and -q are one rotation
        q = Quaternion(-q.x, -q.y, -q.z, -q.w);
    }
    out.Name("object " + path)
        .Flag(object.activeSelf())
        .Vector(t.position())
        .Number(q.x)
        .Number(q.y)
        .Number(q.z)
        .Number(q.w);
    out.End();
    for (const Transform* child : t.children()) {
        WriteObject(out, child->gameObject(), path + "/" + child->gameObject().name());
    }
}

void WriteActivity(StateWriter& out, const char* name, const Activity& activity) {
    out.Name(name).Flag(activity.Active);
}

// Every hub gets the first three values; the rest follow on the same line only when the hub is a
// player's.
void WriteHub(StateWriter& out, const EntityEventHandler& hub) {
    out.Name("hub " + hub.gameObject().name());
    out.Name("Health").Number(hub.Health.Get());
    out.Name("IsGrounded").Flag(hub.IsGrounded.Get());
    out.Name("Velocity").Vector(hub.Velocity.Get());
    if (const auto* player = dynamic_cast<const PlayerEventHandler*>(&hub)) {
        out.Name("Stamina").Number(player->Stamina.Get());
        out.Name("Thirst").Number(player->Thirst.Get());
        out.Name("Hunger").Number(player->Hunger.Get());
        out.Name("Defense").Number(player->Defense.Get());
        out.Name("LastSleepPosition").Vector(player->LastSleepPosition.Get());
        out.Name("MovementInput").Vector(player->MovementInput.Get());
        out.Name("LookInput").Vector(player->LookInput.Get());
        out.Name("LookDirection").Vector(player->LookDirection.Get());
        out.Name("ViewLocked").Flag(player->ViewLocked.Get());
        out.Name("MovementSpeedFactor").Number(player->MovementSpeedFactor.Get());
        out.Name("NearLadders").Number(static_cast<double>(player->NearLadders.size()));
        WriteActivity(out, "Walk", player->Walk);
        WriteActivity(out, "Run", player->Run);
        WriteActivity(out, "Crouch", player->Crouch);
        WriteActivity(out, "Jump", player->Jump);
        WriteActivity(out, "Aim", player->Aim);
        WriteActivity(out, "Sleep", player->Sleep);
        // Only whether there is an object is written, as its address may differ from run to run.
        out.Name("RaycastData").Flag(player->RaycastData.Get() != nullptr);
        out.Name("InteractContinuously").Flag(player->InteractContinuously.Get());
        out.Name("IsCloseToAnObject").Flag(player->IsCloseToAnObject.Get());
        out.Name("EquippedItem").Flag(player->EquippedItem.Get() != nullptr);
        out.Name("CanShowObjectPreview").Flag(player->CanShowObjectPreview.Get());
        out.Name("ScrollValue").Number(player->ScrollValue.Get());
        WriteActivity(out, "SelectBuildable", player->SelectBuildable);
        WriteActivity(out, "RotateBuildable", player->RotateBuildable);
        WriteActivity(out, "UpgradeBuildable", player->UpgradeBuildable);
        WriteActivity(out, "RepairBuildable", player->RepairBuildable);
        WriteActivity(out, "ShowCreatureInfo", player->ShowCreatureInfo);
        WriteActivity(out, "ShowTechnology", player->ShowTechnology);
        WriteActivity(out, "ShowMap", player->ShowMap);
    }
    out.End();
}

} // namespace

std::string StateText(Engine& engine) {
    StateWriter out;
    for (const GameObject* root : engine.roots()) {
        WriteObject(out, *root, root->name());
    }
    for (const EntityEventHandler* hub : engine.FindObjectsOfType<EntityEventHandler>(true)) {
        WriteHub(out, *hub);
    }
    for (const MouseLook* view : engine.FindObjectsOfType<MouseLook>(true)) {
        out.Name("view " + view->gameObject().name()).Vector(view->LookAngles);
        out.End();
    }
    for (const Sky* sky : engine.FindObjectsOfType<Sky>(true)) {
        // Appended as an exact integer, since Number would turn it into a double and scale it.
        out.Name("calendar " + sky->gameObject().name()).text += std::to_string(sky->dateTime().ticks);
        out.End();
    }
    for (const ProgressManager* progress : engine.FindObjectsOfType<ProgressManager>(true)) {
        out.Name("played").Number(progress->progressData.totalLifeSeconds());
        out.End();
    }
    for (const ResearchController* research : engine.FindObjectsOfType<ResearchController>(true)) {
        out.Name("researched");
        for (const std::string& tech : research->ResearchedTech()) {
            // The separator keeps the names "ab" and "c" distinct from "a" and "bc".
            out.text += tech + ";";
        }
        out.End();
    }
    return out.text;
}

std::string StateHash(Engine& engine) {
    // This is 64-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2
    // to the 64th, so the order of the bytes matters.
    uint64_t hash = 14695981039346656037ull;
    // Read as unsigned, because a negative char would be sign-extended and flip the upper bits on
    // platforms where char is signed.
    for (const unsigned char c : StateText(engine)) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminator. Leading zeros are kept, so a hash of 255 prints as
    // 00000000000000ff.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

} // namespace kindling
