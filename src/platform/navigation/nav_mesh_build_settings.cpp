/*
 * Fills the bake settings from a scene's JSON, corrects values that cannot bake and digests those
 * that shape the mesh. Both forms of Read come down to one pass that stores each value of the
 * right type straight into its member, reports the rest and then runs Validate. A wrong type or an
 * unknown key makes Read return false, while a value out of range is only replaced with a logged
 * warning and leaves the result true. Digest takes the members as they stand, so after a Read of
 * an object it covers the corrected values.
 */
#include "platform/navigation/nav_mesh_build_settings.h"

#include "platform/engine/log.h"
#include "platform/navigation/nav_digest.h"

#include <nlohmann/json.hpp>

namespace kindling {

namespace {

std::string Place(std::string_view where, std::string_view key) {
    std::string s(where);
    s += '.';
    s += key;
    return s;
}

} // namespace

bool NavMeshBuildSettings::Read(const nlohmann::json& object, std::string_view where) {
    // An empty key stands for the object itself, so the message then starts with `where` alone,
    // without a trailing dot.
    return Read(object, where, [where](const std::string& key, const std::string& problem) {
        Log::Error((key.empty() ? std::string(where) : Place(where, key)) + ": " + problem);
    });
}

// Members are not reset first: a missing or mistyped key keeps whatever this object held before
// the call.
bool NavMeshBuildSettings::Read(const nlohmann::json& object, std::string_view where, const ReadReport& report) {
    if (!object.is_object()) {
        report("", "expected an object of navigation settings");
        return false;
    }
    bool ok = true;
    auto number = [&](const char* key, float& out) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return;
        }
        if (!it->is_number()) {
            report(key, "expected a number");
            ok = false;
            return;
        }
        out = it->get<float>();
    };
    number("agentRadius", agentRadius);
    number("agentHeight", agentHeight);
    number("agentClimb", agentClimb);
    number("agentSlope", agentSlope);
    number("cellSize", cellSize);
    number("cellHeight", cellHeight);
    number("minRegionArea", minRegionArea);
    if (const auto it = object.find("tileSize"); it != object.end()) {
        if (it->is_number_integer()) {
            tileSize = it->get<int>();
        } else {
            report("tileSize", "expected a whole number");
            ok = false;
        }
    }
    if (const auto it = object.find("refreshAfterBuilding"); it != object.end()) {
        if (it->is_boolean()) {
            refreshAfterBuilding = it->get<bool>();
        } else {
            report("refreshAfterBuilding", "expected true or false");
            ok = false;
        }
    }
    // Catches misspelt keys, which would otherwise be ignored silently. A new setting needs an
    // entry here as well as its read above, or scenes that use it are reported.
    for (const auto& [key, value] : object.items()) {
        static constexpr const char* kKnown[] = {"agentRadius",   "agentHeight", "agentClimb",
                                                 "agentSlope",    "cellSize",    "cellHeight",
                                                 "minRegionArea", "tileSize",    "refreshAfterBuilding"};
        bool known = false;
        for (const char* k : kKnown) {
            known = known || key == k;
        }
        if (!known) {
            report(key, "unknown navigation setting");
            ok = false;
        }
    }
    Validate(where);
    return ok;
}

void NavMeshBuildSettings::Validate(std::string_view where) {
    auto atLeast = [&](const char* key, float& value, float minimum, float fallback) {
        // Written as a negated comparison so that NaN is replaced too. The fallback is not the
        // minimum: a cellSize of 0.001 becomes 0.2, not 0.01.
        if (!(value >= minimum)) {
            Log::Warning(Place(where, key) + ": " + std::to_string(value) + " is too small; using " +
                         std::to_string(fallback));
            value = fallback;
        }
    };
    atLeast("agentRadius", agentRadius, 0.0f, 0.5f);
    atLeast("agentHeight", agentHeight, 0.05f, 2.0f);
    atLeast("agentClimb", agentClimb, 0.0f, 0.4f);
    atLeast("cellSize", cellSize, MIN_CELL_SIZE, 0.2f);
    atLeast("cellHeight", cellHeight, 0.01f, 0.1f);
    atLeast("minRegionArea", minRegionArea, 0.0f, 8.0f);
    if (!(agentSlope >= 0.0f && agentSlope <= 90.0f)) {
        Log::Warning(Place(where, "agentSlope") + ": " + std::to_string(agentSlope) +
                     " is not between 0 and 90; using 45");
        agentSlope = 45.0f;
    }
    if (tileSize < MIN_TILE_SIZE || tileSize > MAX_TILE_SIZE) {
        Log::Warning(Place(where, "tileSize") + ": " + std::to_string(tileSize) +
                     " is not between 16 and 1024; using 128");
        tileSize = 128;
    }
}

uint64_t NavMeshBuildSettings::Digest() const {
    // A new setting that changes the baked mesh has to join these values, or two different bakes
    // would share a digest.
    const float values[7] = {agentRadius, agentHeight, agentClimb, agentSlope, cellSize, cellHeight, minRegionArea};
    return NavDigest(&tileSize, sizeof tileSize, NavDigest(values, sizeof values));
}

} // namespace kindling
