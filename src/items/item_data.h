#pragma once

#include "items/item_property.h"
#include "platform/data/designer_fields.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kindling {

class ItemDatabase;

/// The categories loot rolls ask for; each names a database category by its name with underscores as spaces.
enum class ItemCategoryEnums : int {
    Consumable = 0,
    Resource = 1,
    Interactable = 2,
    Tool = 3,
    Gun = 4,
    Ammunition = 5,
    Light_Equipment = 6,
    Head_Equipment = 7,
    Torso_Equipment = 8,
};
std::span<const EnumName> EnumNamesOf(ItemCategoryEnums);
/// "Light Equipment" for Light_Equipment; empty outside the enumeration.
std::string CategoryName(ItemCategoryEnums category);

/// Where an item is crafted. There is no member 0.
enum class CraftingLocation : int { Player = 1, Tool = 2, Marksman = 3, Reloading = 4, Engineering = 5 };
std::span<const EnumName> EnumNamesOf(CraftingLocation);

class RequiredItem {
public:
    RequiredItem() = default;
    RequiredItem(std::string name, int amount) : m_Name(std::move(name)), m_Amount(amount) {}
    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Name", &RequiredItem::m_Name).Field("m_Amount", &RequiredItem::m_Amount);
    }
    const std::string& Name() const { return m_Name; }
    int Amount() const { return m_Amount; }
    /// The translation of "Item Database/" + the name.
    std::string DisplayName() const;

    std::string m_Name;
    int m_Amount = 0;
};

class Recipe {
public:
    int Duration() const { return m_Duration; }
    const std::vector<RequiredItem>& RequiredItems() const { return m_RequiredItems; }

    int m_Duration = 1;
    std::vector<RequiredItem> m_RequiredItems;
};

/// An item definition: authored data, shared by every instance of the item.
class ItemData {
public:
    using PropertyList = std::vector<std::shared_ptr<ItemProperty::Value>>;

    const std::string& Name() const { return m_Name; }
    /// The translation of "Item Database/" + m_DisplayName.
    std::string DisplayName() const;
    const std::string& DisplayNameKey() const { return m_DisplayName; }
    int Id() const { return m_Id; }
    void SetId(int id) { m_Id = id; }
    const std::string& Category() const { return m_Category; }
    void SetCategory(std::string category) { m_Category = std::move(category); }
    const std::string& Icon() const { return m_Icon; }
    /// The template of one dropped unit; empty when the item cannot be dropped.
    const TemplateRef& WorldObject() const { return m_WorldObject; }
    /// The translations of "Item Database/" + each description key, in order.
    std::vector<std::string> Descriptions() const;
    const std::vector<std::string>& DescriptionKeys() const { return m_Descriptions; }
    int StackSize() const { return m_StackSize; }
    const PropertyList& PropertyValues() const { return m_PropertyValues; }
    bool IsBuildable() const { return m_IsBuildable; }
    bool IsCraftable() const { return m_IsCraftable; }
    const kindling::Recipe& Recipe() const { return m_Recipe; }
    float DefaultPrice() const { return m_DefaultPrice; }

    /// The first default value named exactly `propName`, or null.
    bool HasProperty(std::string_view propName, std::shared_ptr<ItemProperty::Value>* theProp = nullptr) const;
    /// True without "Required Tech"; otherwise whether the research controller has that technology.
    bool IsResearched(std::shared_ptr<ItemProperty::Value>* theProp = nullptr) const;
    bool IsCraftableOnBench(CraftingLocation craftingLocation) const;
    /// Copies from the definition with this m_Id in `database` (the live one when null) everything but the names.
    /// The description keys are copied, not their translations, so that Descriptions translates them once.
    bool RefreshItemData(const ItemDatabase* database = nullptr);

    std::string m_Name;
    std::string m_DisplayName;
    int m_Id = 0;
    std::string m_Category;
    std::string m_Icon;
    TemplateRef m_WorldObject;
    std::vector<std::string> m_Descriptions;
    int m_StackSize = 1;
    PropertyList m_PropertyValues;
    bool m_IsBuildable = false;
    bool m_IsCraftable = false;
    kindling::Recipe m_Recipe;
    float m_DefaultPrice = 1.0f;
};

class ItemCategory {
public:
    std::string m_Name;
    std::vector<std::shared_ptr<ItemData>> m_Items;
};

} // namespace kindling
