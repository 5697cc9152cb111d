/*
 * Implements an item instance that refers to a definition and owns clones of its property values.
 * The main constructor binds the instance at once; on the load path a definition and values are
 * stored first, and OnLoad then swaps in the database's definition. Both paths end in Subscribe,
 * which routes the values' change messages through OnPropertyChanged to PropertyChanged. Property
 * lookups go through FindPropertyValue, which refuses until the instance is initialized. Prices
 * and descriptions are worked out from the current values on request.
 */
#include "items/savable_item.h"

#include "items/item_database.h"
#include "items/text_format.h"
#include "platform/engine/log.h"
#include "rules/static_values.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

// Each instance needs value objects of its own, or a change to one item would show in others of
// the same definition. Null entries are dropped, so later values can move to a lower position than
// in the source list.
ItemData::PropertyList CloneAll(const ItemData::PropertyList& values) {
    ItemData::PropertyList clones;
    clones.reserve(values.size());
    for (const auto& value : values) {
        if (value) {
            clones.push_back(value->GetClone());
        }
    }
    return clones;
}

} // namespace

SavableItem::SavableItem(std::shared_ptr<kindling::ItemData> data, int currentInStack,
                         const PropertyList* customPropertyValues) {
    // A stack size below one counts as one, which keeps the clamp's bounds in order; std::clamp is
    // undefined when the low bound exceeds the high one. With a stack size of 30, a request for 45
    // gives 30 and a request for 0 gives 1.
    const int stack = data ? std::max(data->m_StackSize, 1) : 1;
    SetCurrentInStack(std::clamp(currentInStack, 1, stack));
    if (data) {
        // A custom list replaces the defaults as a whole. Defaults missing from it are not filled
        // in, and an empty list leaves the item without properties.
        m_CurrentPropertyValues = CloneAll(customPropertyValues ? *customPropertyValues : data->m_PropertyValues);
    }
    // Moved only after the last read of the parameter; the flag below therefore has to test the
    // member.
    m_ItemData = std::move(data);
    m_Initialized = m_ItemData != nullptr;
    Subscribe();
}

SavableItem::~SavableItem() {
    Unsubscribe();
}

std::shared_ptr<SavableItem> MakeItem(std::shared_ptr<ItemData> data, int currentInStack,
                                      const ItemData::PropertyList* customPropertyValues) {
    if (!data) {
        return nullptr;
    }
    return std::make_shared<SavableItem>(std::move(data), currentInStack, customPropertyValues);
}

const std::string& SavableItem::Name() const {
    // Static storage gives the function something to return by reference when there is no
    // definition.
    static const std::string kNone;
    return m_ItemData ? m_ItemData->m_Name : kNone;
}

void SavableItem::SetCurrentInStack(int value) {
    m_CurrentInStack = value;
    StackChanged.Send();
}

void SavableItem::Subscribe() {
    for (const auto& value : m_CurrentPropertyValues) {
        if (!value) {
            continue;
        }
        // The listener needs a message to attach to, so a value without one gets it here.
        if (!value->Changed()) {
            value->AssignNewChangeMessage();
        }
        // Removing first keeps one subscription however often the instance is bound.
        value->Changed()->RemoveListener(Bind<&SavableItem::OnPropertyChanged>(this));
        value->Changed()->AddListener(Bind<&SavableItem::OnPropertyChanged>(this));
    }
}

void SavableItem::Unsubscribe() {
    for (const auto& value : m_CurrentPropertyValues) {
        if (value && value->Changed()) {
            value->Changed()->RemoveListener(Bind<&SavableItem::OnPropertyChanged>(this));
        }
    }
}

void SavableItem::OnPropertyChanged(const std::shared_ptr<ItemProperty::Value>& value) {
    PropertyChanged.Send(value);
}

// Scales to hundredths, rounds to a whole number and scales back. nearbyint follows the current
// rounding mode, which is half-to-even by default: 0.125 becomes 12.5, then 12, and gives 0.12.
float SavableItem::RoundPrice(float p) {
    const float scaled = p * 100.0f;
    const float rounded = std::nearbyint(scaled);
    return rounded / 100.0f;
}

float SavableItem::FinalBuyPrice() const {
    if (!m_ItemData) {
        return 0.0f;
    }
    std::shared_ptr<ItemProperty::Value> durability;
    // An item without durability keeps its default price, unrounded. Otherwise the price follows
    // the ratio: a default price of 20 at a ratio of 0.333 gives 6.66.
    if (!FindPropertyValue(StaticValues::Strings::DURABILITY_PROPERTY, durability)) {
        return m_ItemData->m_DefaultPrice;
    }
    return RoundPrice(m_ItemData->m_DefaultPrice * durability->Float().Ratio());
}

float SavableItem::FinalSellPrice() const {
    // Works from the buy price after its own rounding, so a worn item is rounded twice: 6.66
    // becomes 0.666 and then 0.67.
    return RoundPrice(FinalBuyPrice() / 10.0f);
}

bool SavableItem::LogNotInitialized() const {
    Log::Error("[SavableItem] - This SavableItem is not initialized, probably it was loaded and not initialized! "
               "(call OnLoad() after loading / deserializing).");
    return false;
}

bool SavableItem::FindPropertyValue(std::string_view name, std::shared_ptr<ItemProperty::Value>& value) const {
    // Cleared first, so a failed lookup never leaves the caller with a value from an earlier one.
    value.reset();
    if (!m_Initialized) {
        return LogNotInitialized();
    }
    for (const auto& own : m_CurrentPropertyValues) {
        // The first match wins if a name occurs twice. The caller receives the instance's own
        // object, not a clone, so changes made through it change this item.
        if (own && own->Name() == name) {
            value = own;
            return true;
        }
    }
    return false;
}

bool SavableItem::HasProperty(std::string_view name) const {
    std::shared_ptr<ItemProperty::Value> value;
    return FindPropertyValue(name, value);
}

std::shared_ptr<ItemProperty::Value> SavableItem::GetPropertyValue(std::string_view name) const {
    std::shared_ptr<ItemProperty::Value> value;
    FindPropertyValue(name, value);
    return value;
}

std::string SavableItem::GetDescription(int index) const {
    if (!m_ItemData || index < 0 || static_cast<size_t>(index) >= m_ItemData->m_Descriptions.size()) {
        return {};
    }
    const std::vector<std::string> descriptions = m_ItemData->Descriptions();
    std::vector<std::string> arguments;
    arguments.reserve(m_CurrentPropertyValues.size());
    for (const auto& value : m_CurrentPropertyValues) {
        // A null value still takes up an argument, so the values after it keep their numbers: with
        // a null in first place, the second value is still {1}.
        arguments.push_back(value ? value->ToString() : std::string());
    }
    std::string text;
    if (!FormatIndexed(descriptions[static_cast<size_t>(index)], arguments, text)) {
        Log::Error("[SavableItem] - You tried to access a property through the item description, but the property "
                   "doesn't exist. The item name is: " +
                   m_ItemData->m_Name);
        return {};
    }
    return text;
}

// Looks the definition up by id and then, if that does not fit, by name; corrects the loaded count
// and property types; then subscribes. Each failure returns before anything is stored, so the
// instance keeps the state it had.
bool SavableItem::OnLoad(const ItemDatabase* itemDatabase) {
    if (!itemDatabase) {
        Log::Error("[SavableItem] - This item couldn't be initialized and will not function properly. The item "
                   "database provided is null!");
        return false;
    }
    if (!m_ItemData) {
        Log::Error("[SavableItem] - This item couldn't be initialized and will not function properly. No item with "
                   "the name  was found in the database!");
        return false;
    }
    std::shared_ptr<kindling::ItemData> found;
    const bool byId = itemDatabase->FindItemById(m_ItemData->m_Id, found);
    // The id is accepted when it leads to the object already held or to one with the same name. An
    // unknown id ends the test at !byId, before found is read.
    if (found.get() != m_ItemData.get() && (!byId || found->m_Name != m_ItemData->m_Name)) {
        // A saved id may name another item after the catalogue was reordered: the name decides.
        const int savedId = m_ItemData->m_Id;
        if (!itemDatabase->FindItemByName(m_ItemData->m_Name, found)) {
            Log::Error("[SavableItem] - This item couldn't be initialized and will not function properly. No item "
                       "with the name " +
                       m_ItemData->m_Name + " was found in the database!");
            return false;
        }
        if (byId) {
            Log::Warning("[SavableItem] - The saved id " + std::to_string(savedId) + " of \"" + m_ItemData->m_Name +
                         "\" names another item now; the item is bound by its name (id " + std::to_string(found->m_Id) +
                         ").");
        }
    }
    // Has to be worked out before the next line overwrites m_ItemData, or the pointers would
    // always match and the checks on loaded data would never run.
    const bool fresh = found.get() != m_ItemData.get();
    m_ItemData = found;
    m_Initialized = true;
    if (fresh) {
        const int stack = std::max(found->m_StackSize, 1);
        if (m_CurrentInStack < 1 || m_CurrentInStack > stack) {
            const int clamped = std::clamp(m_CurrentInStack, 1, stack);
            Log::Warning("[SavableItem] - \"" + found->m_Name + "\" was loaded with " +
                         std::to_string(m_CurrentInStack) + " units; it holds " + std::to_string(clamped) + ".");
            // Written directly and not through SetCurrentInStack, so the correction sends no
            // StackChanged.
            m_CurrentInStack = clamped;
        }
        for (auto& value : m_CurrentPropertyValues) {
            std::shared_ptr<ItemProperty::Value> definition;
            // Only a value of the wrong type is replaced. A loaded value that the definition does
            // not have is kept, and properties missing from the loaded list are not added.
            if (value && found->HasProperty(value->Name(), &definition) &&
                definition->PropertyType() != value->PropertyType()) {
                Log::Warning("[SavableItem] - The property \"" + value->Name() + "\" of \"" + found->m_Name +
                             "\" was loaded as " + std::string(ItemProperty::TypeName(value->PropertyType())) +
                             "; it takes the default " +
                             std::string(ItemProperty::TypeName(definition->PropertyType())) + " value.");
                // Someone else may still hold the old value, so the listener comes off before the
                // pointer is replaced. Subscribe below attaches it to the new clone.
                if (value->Changed()) {
                    value->Changed()->RemoveListener(Bind<&SavableItem::OnPropertyChanged>(this));
                }
                value = definition->GetClone();
            }
        }
    }
    Subscribe();
    return true;
}

std::shared_ptr<SavableItem> SavableItem::GetCopy() const {
    return MakeItem(m_ItemData, m_CurrentInStack);
}

} // namespace kindling
