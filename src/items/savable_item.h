#pragma once

#include "events/message.h"
#include "items/item_data.h"

#include <memory>
#include <string>
#include <string_view>

namespace kindling {

class ItemDatabase;

/// An item instance: its definition, one stack of units and its own property values. Held by std::shared_ptr.
///
/// The instance listens to the Changed message of each of its own values and forwards it as PropertyChanged; it
/// stops listening when it is destroyed, so a value that outlives it never calls into it.
class SavableItem {
public:
    using PropertyList = kindling::ItemData::PropertyList;

    /// For the save reader: the two messages only; unbound until OnLoad.
    SavableItem() = default;
    /// A new instance of `data` with `currentInStack` held in [1, StackSize], and clones of `customPropertyValues`
    /// when given, else of the definition's defaults.
    SavableItem(std::shared_ptr<kindling::ItemData> data, int currentInStack,
                const PropertyList* customPropertyValues = nullptr);
    SavableItem(const SavableItem&) = delete;
    SavableItem& operator=(const SavableItem&) = delete;
    ~SavableItem();

    Message<std::shared_ptr<ItemProperty::Value>> PropertyChanged;
    Message<> StackChanged;

    bool Initialized() const { return m_Initialized; }
    const std::shared_ptr<kindling::ItemData>& ItemData() const { return m_ItemData; }
    /// For the save reader: the stored definition (its id and name) before OnLoad.
    void SetItemData(std::shared_ptr<kindling::ItemData> data) { m_ItemData = std::move(data); }

    int Id() const { return m_ItemData ? m_ItemData->m_Id : -1; }
    const std::string& Name() const;

    int CurrentInStack() const { return m_CurrentInStack; }
    /// Stores the number unchanged, then sends StackChanged.
    void SetCurrentInStack(int value);

    const PropertyList& CurrentPropertyValues() const { return m_CurrentPropertyValues; }
    /// For the save reader, before OnLoad.
    void SetCurrentPropertyValues(PropertyList values) { m_CurrentPropertyValues = std::move(values); }

    float FinalBuyPrice() const;
    float FinalSellPrice() const;

    bool HasProperty(std::string_view name) const;
    std::shared_ptr<ItemProperty::Value> GetPropertyValue(std::string_view name) const;
    bool FindPropertyValue(std::string_view name, std::shared_ptr<ItemProperty::Value>& value) const;

    /// Description `index` formatted with the property values' text forms as {0}, {1}, ...; empty when out of range
    /// or when the text is malformed or names a missing argument (that one logged).
    std::string GetDescription(int index) const;

    /// Binds the instance to the database's definition (see the .cpp for the checks on loaded data). Binding again
    /// never subscribes twice. True when bound.
    bool OnLoad(const ItemDatabase* itemDatabase);

    /// A new instance of the same definition and count with the definition's default values.
    std::shared_ptr<SavableItem> GetCopy() const;

    /// p rounded to two decimals in single precision, an exact half going to the even neighbour.
    static float RoundPrice(float p);

private:
    void Subscribe();
    void Unsubscribe();
    void OnPropertyChanged(const std::shared_ptr<ItemProperty::Value>& value);
    bool LogNotInitialized() const;

    bool m_Initialized = false;
    std::shared_ptr<kindling::ItemData> m_ItemData;
    int m_CurrentInStack = 0;
    PropertyList m_CurrentPropertyValues;
};

/// A new instance (see the SavableItem constructor); null without a definition.
std::shared_ptr<SavableItem> MakeItem(std::shared_ptr<ItemData> data, int currentInStack,
                                      const ItemData::PropertyList* customPropertyValues = nullptr);

} // namespace kindling
