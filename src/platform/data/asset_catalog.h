#pragma once

#include "platform/data/data_errors.h"
#include "platform/engine/engine_system.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>

namespace kindling {

class DataFolder;

/// The assets designer data may name, by kind ("AudioClip", "Sprite", "AnimationClip") and name, each with its
/// properties (a clip's length...). Filled from data/assets.json and by the systems that own assets.
class AssetCatalog : public EngineSystem {
public:
    static constexpr const char* kFileName = "assets.json";

    explicit AssetCatalog(Engine&) {}

    void Add(std::string kind, std::string name, nlohmann::json properties = nlohmann::json::object());
    bool Has(std::string_view kind, std::string_view name) const { return Find(kind, name) != nullptr; }
    /// The asset's properties, or null.
    const nlohmann::json* Find(std::string_view kind, std::string_view name) const;

    /// Calls `visit(name, properties, place)` for every asset of a kind in name order; `place` is where in
    /// data/assets.json the asset stands, or null for one added by a system.
    template <typename Visit>
    void ForEach(std::string_view kind, Visit&& visit) const {
        const auto section = m_Assets.find(kind);
        if (section == m_Assets.end()) {
            return;
        }
        for (const auto& [name, properties] : section->second) {
            const auto place = m_Places.find(std::string(kind) + '\0' + name);
            visit(name, properties, place == m_Places.end() ? nullptr : &place->second);
        }
    }

    /// Reads data/assets.json: {"<kind>": [ "<name>" or {"name": "<name>", ...properties} ]}. A missing file is
    /// an empty catalogue.
    void Load(const DataFolder& folder, DataErrors& errors);

private:
    std::map<std::string, std::map<std::string, nlohmann::json, std::less<>>, std::less<>> m_Assets;
    /// By kind and name joined with a zero byte.
    std::map<std::string, DataPlace> m_Places;
};

} // namespace kindling
