/*
 * Fills the item catalogue and the loot tables from the data folder and answers lookups by name.
 * Load reads the catalogue first, because the loot tables are read against it, and registers the
 * names it finds with the asset catalogue. CheckTemplates is a separate pass because it needs the
 * loaded templates.
 */
#include "items/item_tables.h"

#include "items/item_database.h"
#include "items/spawner_master_setting.h"
#include "platform/data/asset_catalog.h"
#include "platform/data/data_folder.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"

namespace kindling {

void ItemTables::Load(const DataFolder& folder, DataErrors& errors) {
    AssetCatalog& assets = m_Engine.System<AssetCatalog>();
    if (folder.Contains(kItemsFile)) {
        if (const auto document = folder.ReadJson(kItemsFile, errors)) {
            m_Database = ItemDatabase::Read(*document, DataPlace(DataFolder::DisplayName(kItemsFile)), errors);
        }
    }
    if (m_Database) {
        for (const std::string& name : m_Database->GetAllItemNames()) {
            assets.Add(ItemAsset::kAssetKind, name);
        }
    }
    if (folder.Contains(kLootTablesFile)) {
        if (const auto document = folder.ReadJson(kLootTablesFile, errors)) {
            for (auto& table : SpawnerMasterSetting::ReadAll(
                     *document, DataPlace(DataFolder::DisplayName(kLootTablesFile)), m_Database.get(), errors)) {
                // The name is registered before the move below, which leaves `table` null.
                assets.Add(LootTableAsset::kAssetKind, table->m_Name);
                AddLootTable(std::move(table));
            }
        }
    }
}

void ItemTables::CheckTemplates(const TemplateLibrary& templates, DataErrors& errors) const {
    if (!m_Database) {
        return;
    }
    const DataPlace file(DataFolder::DisplayName(kItemsFile));
    for (size_t c = 0; c < m_Database->m_Categories.size(); ++c) {
        const auto& items = m_Database->m_Categories[c].m_Items;
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string& name = items[i]->m_WorldObject.name;
            // An empty name is accepted as an item without a world object. The indices are
            // zero-based: the third item of the first category is reported at category 0, item 2.
            if (!name.empty() && !templates.Has(name)) {
                errors.Add(file.Field("categories").Index(c).Field("items").Index(i).Field("worldObject"),
                           "no template is named \"" + name + "\"");
            }
        }
    }
}

std::shared_ptr<const SpawnerMasterSetting> ItemTables::FindLootTable(std::string_view name) const {
    const auto it = m_LootTables.find(name);
    return it == m_LootTables.end() ? nullptr : it->second;
}

// A second table with the same name replaces the first; code already holding the old one keeps it
// alive through its shared pointer. Null is ignored.
void ItemTables::AddLootTable(std::shared_ptr<SpawnerMasterSetting> table) {
    if (table) {
        const std::string name = table->m_Name;
        m_LootTables[name] = std::move(table);
    }
}

// Lets code without a reference to ItemTables reach the tables through the current engine.
std::shared_ptr<const SpawnerMasterSetting> ItemTables::LootTable(std::string_view name) {
    Engine* engine = Engine::TryCurrent();
    if (!engine || name.empty()) {
        return nullptr;
    }
    const ItemTables* tables = engine->TryGetSystem<ItemTables>();
    return tables ? tables->FindLootTable(name) : nullptr;
}

} // namespace kindling
