/*
 * Keeps assets by kind and then by name, and fills that table from the folder's asset file. Load
 * checks each entry, asks Has whether the pair is taken, then records its place and passes it to
 * Add. Add itself checks nothing, so the duplicate rule holds only for entries that come through
 * Load.
 */
#include "platform/data/asset_catalog.h"

#include "platform/data/data_folder.h"

namespace kindling {

void AssetCatalog::Add(std::string kind, std::string name, nlohmann::json properties) {
    // Creates the kind's section on first use, and replaces the properties if the pair is already
    // there.
    m_Assets[std::move(kind)][std::move(name)] = std::move(properties);
}

const nlohmann::json* AssetCatalog::Find(std::string_view kind, std::string_view name) const {
    const auto section = m_Assets.find(kind);
    if (section == m_Assets.end()) {
        return nullptr;
    }
    const auto it = section->second.find(name);
    return it == section->second.end() ? nullptr : &it->second;
}

void AssetCatalog::Load(const DataFolder& folder, DataErrors& errors) {
    if (!folder.Contains(kFileName)) {
        return;
    }
    const auto doc = folder.ReadJson(kFileName, errors);
    if (!doc) {
        return;
    }
    const DataPlace file(DataFolder::DisplayName(kFileName));
    if (!doc->is_object()) {
        errors.Add(file, "expected an object of asset kinds");
        return;
    }
    for (const auto& [kind, list] : doc->items()) {
        const DataPlace place = file.Field(kind);
        if (!list.is_array()) {
            errors.Add(place, "expected a list of assets");
            continue;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& entry = list[i];
            std::string name;
            nlohmann::json properties = nlohmann::json::object();
            // In the object case the contains test must come before the lookup, since operator[]
            // on a const JSON object needs the key to exist.
            if (entry.is_string()) {
                name = entry.get<std::string>();
            } else if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
                name = entry["name"].get<std::string>();
                properties = entry;
                properties.erase("name");
            } else {
                errors.Add(place.Index(i), "expected an asset name or an object with a \"name\"");
                continue;
            }
            if (name.empty()) {
                errors.Add(place.Index(i), "an asset needs a name");
            } else if (Has(kind, name)) {
                // The name may be taken by an earlier entry or by an asset added before Load;
                // either way the first one stays.
                errors.Add(place.Index(i), "duplicate " + kind + " \"" + name + "\"");
            } else {
                // ForEach rebuilds this same key to find the place. The zero byte keeps "ab" + "c"
                // apart from "a" + "bc".
                m_Places.emplace(kind + '\0' + name, place.Index(i));
                Add(kind, name, std::move(properties));
            }
        }
    }
}

} // namespace kindling
