#pragma once

#include "items/item_data.h"
#include "platform/data/data_errors.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

/// The item catalogue: every definition, in categories, and the catalogue of property names and kinds.
class ItemDatabase {
public:
    std::vector<ItemCategory> m_Categories;
    std::vector<ItemProperty::Definition> m_ItemProperties;

    bool FindItemById(int id, std::shared_ptr<ItemData>& itemData) const;
    bool FindItemByName(std::string_view name, std::shared_ptr<ItemData>& itemData) const;
    /// The recipe of the first definition with the id, craftable or not.
    bool FindRecipeById(int id, const Recipe*& recipe) const;
    /// The recipe of the first craftable definition with the name.
    bool FindRecipeByName(std::string_view name, const Recipe*& recipe) const;
    std::vector<std::string> GetAllItemNames() const;
    int GetItemCount() const;
    /// A uniformly chosen item of the first category of that name that has items.
    bool GetRandomCategoryItem(std::string_view requestedCategory, std::shared_ptr<ItemData>& itemData) const;
    /// Numbers the definitions 0, 1, ... in category-then-item order and writes each category's name into its items.
    void OnValidate();

    /// Reads a catalogue file: {"properties": [{"name", "type"}], "categories": [{"name", "items": [item...]}]}
    /// (the item layout is in the README). Every problem is an error at its place; the result is none when there
    /// was one. Templates named as world objects are checked later, against the loaded templates.
    static std::shared_ptr<ItemDatabase> Read(const nlohmann::json& document, const DataPlace& file,
                                              DataErrors& errors);
};

/// The database the game runs on: the scene's (GameController::ItemDatabase) or, before a scene sets it, the
/// catalogue loaded from the data folder. Null when neither exists.
std::shared_ptr<ItemDatabase> LiveItemDatabase();

} // namespace kindling
