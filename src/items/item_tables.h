#pragma once

#include "platform/data/data_errors.h"
#include "platform/engine/engine_system.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kindling {

class DataFolder;
class Engine;
class ItemDatabase;
class SpawnerMasterSetting;
class TemplateLibrary;

/// Asset kinds under which the item tables enter the asset catalogue, so that designer fields naming an item or a
/// loot table (AssetRef<ItemAsset>, AssetRef<LootTableAsset>) are checked when scenes and templates are built.
struct ItemAsset {
    static constexpr const char* kAssetKind = "Item";
};
struct LootTableAsset {
    static constexpr const char* kAssetKind = "LootTable";
};

/// The item catalogue and the loot tables of data/items/, loaded once at start-up.
class ItemTables : public EngineExtension {
public:
    static constexpr const char* kItemsFile = "items/items.json";
    static constexpr const char* kLootTablesFile = "items/loot_tables.json";

    explicit ItemTables(Engine& engine) : m_Engine(engine) {}

    /// Reads both files (a missing one is an empty table) and registers every item and loot table name in the
    /// asset catalogue. Call before the templates and scenes are built.
    void Load(const DataFolder& folder, DataErrors& errors);
    /// Every world object the catalogue names must be a template; call once the templates are loaded.
    void CheckTemplates(const TemplateLibrary& templates, DataErrors& errors) const;

    const std::shared_ptr<ItemDatabase>& Database() const { return m_Database; }
    void SetDatabase(std::shared_ptr<ItemDatabase> database) { m_Database = std::move(database); }
    /// The loot table of that name, or null.
    std::shared_ptr<const SpawnerMasterSetting> FindLootTable(std::string_view name) const;
    void AddLootTable(std::shared_ptr<SpawnerMasterSetting> table);

    /// The current engine's table of that name, or null (no engine, no tables, no such name).
    static std::shared_ptr<const SpawnerMasterSetting> LootTable(std::string_view name);

private:
    Engine& m_Engine;
    std::shared_ptr<ItemDatabase> m_Database;
    std::map<std::string, std::shared_ptr<SpawnerMasterSetting>, std::less<>> m_LootTables;
};

} // namespace kindling
