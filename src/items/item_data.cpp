/*
 * Answers questions about an item definition: its translated texts, its properties, and whether it
 * is researched or can be made at a given place. Research and bench checks both rest on
 * HasProperty, where a missing property means no such requirement. RefreshItemData brings an item
 * up to date from the catalogue entry with the same id.
 */
#include "items/item_data.h"

#include "items/item_database.h"
#include "platform/data/enum_name.h"
#include "platform/engine/engine.h"
#include "platform/localisation/localisation.h"
#include "research/research_controller.h"
#include "rules/static_values.h"

namespace kindling {

namespace {

// Keys are looked up behind the item database prefix. Without a current engine the result is
// empty, so callers may ask for a name before one exists.
std::string TranslateItemTerm(std::string_view key) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return {};
    }
    return engine->System<Localisation>().Translate(std::string(StaticValues::ITEM_DATABASE) + std::string(key));
}

} // namespace

std::span<const EnumName> EnumNamesOf(ItemCategoryEnums) {
    static constexpr EnumName kNames[] = {
        {"Consumable", 0}, {"Resource", 1},        {"Interactable", 2},   {"Tool", 3},           {"Gun", 4},
        {"Ammunition", 5}, {"Light_Equipment", 6}, {"Head_Equipment", 7}, {"Torso_Equipment", 8}};
    return kNames;
}

std::span<const EnumName> EnumNamesOf(CraftingLocation) {
    static constexpr EnumName kNames[] = {
        {"Player", 1}, {"Tool", 2}, {"Marksman", 3}, {"Reloading", 4}, {"Engineering", 5}};
    return kNames;
}

// Turns Light_Equipment into "Light Equipment". A value outside the table gives an empty string.
std::string CategoryName(ItemCategoryEnums category) {
    for (const EnumName& entry : EnumNamesOf(category)) {
        if (entry.value == static_cast<int>(category)) {
            std::string name(entry.name);
            for (char& c : name) {
                if (c == '_') {
                    c = ' ';
                }
            }
            return name;
        }
    }
    return {};
}

std::string RequiredItem::DisplayName() const {
    return TranslateItemTerm(m_Name);
}

std::string ItemData::DisplayName() const {
    return TranslateItemTerm(m_DisplayName);
}

std::vector<std::string> ItemData::Descriptions() const {
    std::vector<std::string> translated;
    translated.reserve(m_Descriptions.size());
    for (const std::string& key : m_Descriptions) {
        translated.push_back(TranslateItemTerm(key));
    }
    return translated;
}

// The first value of that name wins and null entries are skipped. On a miss the optional output is
// reset, so it never keeps an earlier result.
bool ItemData::HasProperty(std::string_view propName, std::shared_ptr<ItemProperty::Value>* theProp) const {
    for (const auto& value : m_PropertyValues) {
        if (value && value->Name() == propName) {
            if (theProp) {
                *theProp = value;
            }
            return true;
        }
    }
    if (theProp) {
        theProp->reset();
    }
    return false;
}

// An item that names no tech counts as researched. One that does is not researched while there is
// no research controller.
bool ItemData::IsResearched(std::shared_ptr<ItemProperty::Value>* theProp) const {
    std::shared_ptr<ItemProperty::Value> tech;
    if (!HasProperty(StaticValues::Strings::REQUIRED_TECH_PROPERTY, &tech)) {
        if (theProp) {
            theProp->reset();
        }
        return true;
    }
    if (theProp) {
        *theProp = tech;
    }
    const ResearchController* research = ResearchController::Instance();
    return research && research->IsTechResearched(tech->String());
}

// Without a required table the item can be made by the Player but at none of the benches, values 2
// to 5. With one it is the reverse: only the bench whose table name matches exactly accepts it,
// and Player falls to the default and is refused.
bool ItemData::IsCraftableOnBench(CraftingLocation craftingLocation) const {
    std::shared_ptr<ItemProperty::Value> table;
    const int location = static_cast<int>(craftingLocation);
    const bool bench = location >= 2 && location <= 5;
    if (!HasProperty(StaticValues::Strings::REQUIRED_TABLE_PROPERTY, &table)) {
        return !bench;
    }
    switch (craftingLocation) {
    case CraftingLocation::Tool:
        return table->String() == "Tool Table";
    case CraftingLocation::Marksman:
        return table->String() == "Marksman Table";
    case CraftingLocation::Reloading:
        return table->String() == "Reloading Table";
    case CraftingLocation::Engineering:
        return table->String() == "Engineering Table";
    default:
        return false;
    }
}

bool ItemData::RefreshItemData(const ItemDatabase* database) {
    // Declared outside the branch so that the live catalogue stays alive while the raw pointer to
    // it is in use.
    std::shared_ptr<ItemDatabase> live;
    if (!database) {
        live = LiveItemDatabase();
        database = live.get();
    }
    std::shared_ptr<ItemData> source;
    if (!database || !database->FindItemById(m_Id, source)) {
        return false;
    }
    // The catalogue's own entry is already current, so there is nothing to copy.
    if (source.get() == this) {
        return true;
    }
    m_Category = source->m_Category;
    m_Icon = source->m_Icon;
    m_WorldObject = source->m_WorldObject;
    m_Descriptions = source->m_Descriptions;
    m_StackSize = source->m_StackSize;
    // Copies pointers, so this item and the catalogue entry share the same property values
    // afterwards. The id and the display name key are left as they were.
    m_PropertyValues = source->m_PropertyValues;
    m_IsBuildable = source->m_IsBuildable;
    m_IsCraftable = source->m_IsCraftable;
    m_Recipe = source->m_Recipe;
    m_DefaultPrice = source->m_DefaultPrice;
    return true;
}

} // namespace kindling
