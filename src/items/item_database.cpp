/*
 * Looks up item definitions in the loaded catalogue and builds that catalogue from a JSON
 * document. Lookups by id or name walk the categories in order and stop at the first match.
 * Reading starts in ItemDatabase::Read, which takes the property definitions first, since ReadItem
 * and ReadProperty check items against them, then the categories, then numbers the items and
 * checks the names they refer to. One Reader carries the error list and a failure flag through
 * these steps. Reading goes on after an error so that one pass can report many, and any failure
 * discards the whole database.
 */
#include "items/item_database.h"

#include "events/game_controller.h"
#include "items/item_tables.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "rules/static_values.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

namespace kindling {

// A linear scan in which the first item with the id wins. On a miss the output is reset, so the
// caller is not left with the result of an earlier lookup. Every entry visited is dereferenced, so
// m_Items must hold no null pointers.
bool ItemDatabase::FindItemById(int id, std::shared_ptr<ItemData>& itemData) const {
    for (const ItemCategory& category : m_Categories) {
        for (const auto& item : category.m_Items) {
            if (item->m_Id == id) {
                itemData = item;
                return true;
            }
        }
    }
    itemData.reset();
    return false;
}

// Names are compared exactly, including case. Read refuses a name given twice, so a database it
// returns has at most one match; one filled in another way yields the first.
bool ItemDatabase::FindItemByName(std::string_view name, std::shared_ptr<ItemData>& itemData) const {
    for (const ItemCategory& category : m_Categories) {
        for (const auto& item : category.m_Items) {
            if (item->m_Name == name) {
                itemData = item;
                return true;
            }
        }
    }
    itemData.reset();
    return false;
}

// The result points into the definition itself, not at a copy. The local shared_ptr ends with this
// call, so the pointer stays valid only while something else, such as this database, keeps the
// item alive.
bool ItemDatabase::FindRecipeById(int id, const Recipe*& recipe) const {
    std::shared_ptr<ItemData> item;
    recipe = FindItemById(id, item) ? &item->m_Recipe : nullptr;
    return recipe != nullptr;
}

bool ItemDatabase::FindRecipeByName(std::string_view name, const Recipe*& recipe) const {
    for (const ItemCategory& category : m_Categories) {
        for (const auto& item : category.m_Items) {
            // An item with the right name that is not craftable is passed over and the search goes
            // on, whereas FindRecipeById returns the recipe whatever the flag says. The pointer
            // lives only as long as the item here too.
            if (item->m_Name == name && item->m_IsCraftable) {
                recipe = &item->m_Recipe;
                return true;
            }
        }
    }
    recipe = nullptr;
    return false;
}

// Copies the names in the order in which OnValidate numbers the items, so right after OnValidate
// the position of a name equals the id of its item.
std::vector<std::string> ItemDatabase::GetAllItemNames() const {
    std::vector<std::string> names;
    for (const ItemCategory& category : m_Categories) {
        for (const auto& item : category.m_Items) {
            names.push_back(item->m_Name);
        }
    }
    return names;
}

int ItemDatabase::GetItemCount() const {
    int count = 0;
    for (const ItemCategory& category : m_Categories) {
        count += static_cast<int>(category.m_Items.size());
    }
    return count;
}

bool ItemDatabase::GetRandomCategoryItem(std::string_view requestedCategory,
                                         std::shared_ptr<ItemData>& itemData) const {
    for (const ItemCategory& category : m_Categories) {
        // An empty category is passed over rather than ending the search, so a later one of the
        // same name can still serve and Range is not asked to pick from nothing.
        if (category.m_Name == requestedCategory && !category.m_Items.empty()) {
            // Relies on Range leaving out its upper bound: with three items the index has to be 0,
            // 1 or 2.
            const int index = Random::Range(0, static_cast<int>(category.m_Items.size()));
            itemData = category.m_Items[static_cast<size_t>(index)];
            return true;
        }
    }
    itemData.reset();
    return false;
}

// The counter runs on across categories: with two items in the first and three in the second, the
// ids are 0, 1 and then 2, 3, 4. An id thus depends on position, and inserting or moving an item
// changes the ids of others. Run this again after such a change or after renaming a category,
// because m_Category is a copy.
void ItemDatabase::OnValidate() {
    int id = 0;
    for (ItemCategory& category : m_Categories) {
        for (auto& item : category.m_Items) {
            item->m_Id = id++;
            item->m_Category = category.m_Name;
        }
    }
}

std::shared_ptr<ItemDatabase> LiveItemDatabase() {
    // Tested before anything else, so that Engine::Current below is reached only when there is an
    // engine.
    if (!Engine::TryCurrent()) {
        return nullptr;
    }
    // The scene's database takes precedence; the loaded tables are consulted only while the scene
    // has none.
    if (const auto& scene = GameController::ItemDatabase()) {
        return scene;
    }
    if (auto* tables = Engine::Current().TryGetSystem<ItemTables>()) {
        return tables->Database();
    }
    return nullptr;
}

// ---- reading the catalogue ----

namespace {

using Json = nlohmann::json;
using ItemProperty::Type;

// Typed access to JSON fields that records a bad value at its place and hands back a substitute,
// so callers can carry on without testing each field. The failure flag is never cleared, which
// lets Read decide once at the end. The DataErrors is held by reference and must outlive the
// reader.
class Reader {
public:
    Reader(DataErrors& errors) : m_Errors(errors) {}

    // Returns false only when the value is not an object. An unknown key is an error too, but the
    // known ones can still be read, so the caller goes on. Reporting it catches a misspelt
    // optional key, which would otherwise silently take its default.
    bool Object(const Json& value, const DataPlace& place, std::initializer_list<std::string_view> known) {
        if (!value.is_object()) {
            Fail(place, "expected an object, not " + DescribeJsonValue(value));
            return false;
        }
        for (const auto& [key, member] : value.items()) {
            bool found = false;
            for (std::string_view name : known) {
                found = found || key == name;
            }
            if (!found) {
                std::string list;
                for (std::string_view name : known) {
                    list += (list.empty() ? "" : ", ") + std::string(name);
                }
                Fail(place.Field(key), "unknown key (known: " + list + ")");
            }
        }
        return true;
    }

    // An optional text may be absent or null and then gives the fallback. A required one must be
    // present, and null counts as the wrong type. After an error the fallback is returned as well,
    // which is empty unless the caller passed one.
    std::string Text(const Json& object, std::string_view key, const DataPlace& place, bool required,
                     std::string fallback = {}) {
        const auto it = object.find(key);
        if (it == object.end() || (!required && it->is_null())) {
            if (required) {
                Fail(place.Field(key), "missing text");
            }
            return fallback;
        }
        if (!it->is_string()) {
            Fail(place.Field(key), "expected text, not " + DescribeJsonValue(*it));
            return fallback;
        }
        return it->get<std::string>();
    }

    // An absent key gives the fallback without an error, and the fallback is not compared with
    // `min`. An explicit null is an error here, unlike in an optional Text.
    int Integer(const Json& object, std::string_view key, const DataPlace& place, int fallback, int min = INT32_MIN) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        // The type test comes first because the conversions after it need a number; 2.0 is refused
        // since JSON parsing makes it a floating-point value. The value is compared as 64 bits, so
        // 3000000000 is seen to exceed INT32_MAX before the cast narrows it.
        if (!it->is_number_integer() || it->get<int64_t>() < min || it->get<int64_t>() > INT32_MAX) {
            Fail(place.Field(key), "expected a whole number" +
                                       (min > INT32_MIN ? " of at least " + std::to_string(min) : std::string()) +
                                       ", not " + DescribeJsonValue(*it));
            return fallback;
        }
        return static_cast<int>(it->get<int64_t>());
    }

    // Follows the same rules as Integer for absent keys and the fallback, but accepts whole
    // numbers as well as fractions.
    float Number(const Json& object, std::string_view key, const DataPlace& place, float fallback,
                 float min = -std::numeric_limits<float>::max()) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        // The checks run on the double, before narrowing: 1e39 is a finite double but lies beyond
        // the float range, so it is refused here instead of being cast.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min ||
            std::fabs(it->get<double>()) > std::numeric_limits<float>::max()) {
            Fail(place.Field(key),
                 "expected a number" +
                     (min > -std::numeric_limits<float>::max() ? " of at least " + FormatNumber(min) : std::string()) +
                     ", not " + DescribeJsonValue(*it));
            return fallback;
        }
        return static_cast<float>(it->get<double>());
    }

    // Absent means false. Only a JSON boolean is accepted, so 1, "true" and null are errors.
    bool Flag(const Json& object, std::string_view key, const DataPlace& place) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return false;
        }
        if (!it->is_boolean()) {
            Fail(place.Field(key), "expected true or false, not " + DescribeJsonValue(*it));
            return false;
        }
        return it->get<bool>();
    }

    // Returns a pointer into the parsed document, valid only as long as that document. Null means
    // absent or not a list, with the error already recorded where there is one; an empty list
    // gives a non-null pointer.
    const Json* List(const Json& object, std::string_view key, const DataPlace& place, bool required) {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) {
                Fail(place.Field(key), "missing list");
            }
            return nullptr;
        }
        if (!it->is_array()) {
            Fail(place.Field(key), "expected a list, not " + DescribeJsonValue(*it));
            return nullptr;
        }
        return &*it;
    }

    // The reading functions report through here rather than through m_Errors directly, because an
    // error added without setting the flag would let Read return a faulty database.
    void Fail(const DataPlace& place, std::string_view message) {
        m_Errors.Add(place, message);
        m_Failed = true;
    }
    bool failed() const { return m_Failed; }

private:
    // Drops any fraction, which loses nothing for the one minimum passed to Number in this code,
    // 0.
    static std::string FormatNumber(float value) { return std::to_string(static_cast<int>(value)); }

    DataErrors& m_Errors;
    bool m_Failed = false;
};

// Builds one property value whose kind comes from the catalogue, not from the entry. Null means
// there is no usable definition to build from. Errors found later, in the fields, still return a
// value, and the reader's flag rejects the database in the end.
std::shared_ptr<ItemProperty::Value> ReadProperty(Reader& reader, const Json& entry, const DataPlace& place,
                                                  const std::vector<ItemProperty::Definition>& catalogue) {
    if (!entry.is_object()) {
        reader.Fail(place, "expected an object, not " + DescribeJsonValue(entry));
        return nullptr;
    }
    const std::string name = reader.Text(entry, "name", place, true);
    const ItemProperty::Definition* definition = nullptr;
    for (const auto& known : catalogue) {
        if (known.m_Name == name) {
            definition = &known;
        }
    }
    if (!definition) {
        // A missing or non-text name comes back empty and Text has already reported it, so it is
        // not reported a second time as unknown.
        if (!name.empty()) {
            reader.Fail(place.Field("name"), "\"" + name + "\" is not in the property catalogue");
        }
        return nullptr;
    }
    auto value = std::make_shared<ItemProperty::Value>(name, definition->m_Type);
    value->SetTypeProperty(definition->m_Type);
    // Each kind passes its own list of keys to Object, so a key that belongs to another kind, such
    // as "max" on an Int, is reported.
    switch (definition->m_Type) {
    case Type::None:
        reader.Object(entry, place, {"name"});
        break;
    case Type::Bool:
        reader.Object(entry, place, {"name", "value"});
        value->SetValueForLoad(Type::Bool, reader.Flag(entry, "value", place));
        break;
    case Type::Int: {
        reader.Object(entry, place, {"name", "current", "default"});
        ItemProperty::Int v;
        v.m_Current = reader.Integer(entry, "current", place, 0);
        // The default falls back to the current value, so "current" has to be read first:
        // {"current": 5} gives 5 for both.
        v.m_Default = reader.Integer(entry, "default", place, v.m_Current);
        value->SetInt(v);
        break;
    }
    case Type::IntRange: {
        reader.Object(entry, place, {"name", "current", "min", "max"});
        ItemProperty::IntRange v;
        v.m_Min = reader.Integer(entry, "min", place, 0);
        v.m_Max = reader.Integer(entry, "max", place, 0);
        // Without "current" the range starts full: min 0 and max 10 give 10. That is why max is
        // read before it.
        v.m_Current = reader.Integer(entry, "current", place, v.m_Max);
        // The check also covers values filled in by default: an entry with only "min": 5 has max 0
        // and fails. The error is placed on the whole entry because it concerns several fields
        // together.
        if (v.m_Min > v.m_Max || v.m_Current < v.m_Min || v.m_Current > v.m_Max) {
            reader.Fail(place, "expected min <= current <= max");
        }
        value->SetIntRange(v);
        break;
    }
    case Type::RandomInt: {
        reader.Object(entry, place, {"name", "min", "max"});
        ItemProperty::RandomInt v;
        v.m_Min = reader.Integer(entry, "min", place, 0);
        v.m_Max = reader.Integer(entry, "max", place, 0);
        // Equal bounds pass, which describes a fixed value. There is no "current" key for this
        // kind.
        if (v.m_Min > v.m_Max) {
            reader.Fail(place, "expected min <= max");
        }
        value->SetRandomInt(v);
        break;
    }
    case Type::Float: {
        reader.Object(entry, place, {"name", "current", "default"});
        ItemProperty::Float v;
        v.m_Current = reader.Number(entry, "current", place, 0.0f);
        v.m_Default = reader.Number(entry, "default", place, v.m_Current);
        value->SetFloat(v);
        break;
    }
    case Type::FloatRange: {
        reader.Object(entry, place, {"name", "current", "min", "max"});
        ItemProperty::FloatRange v;
        v.m_Min = reader.Number(entry, "min", place, 0.0f);
        v.m_Max = reader.Number(entry, "max", place, 0.0f);
        // As for IntRange, an absent current value takes the maximum, so the order of these reads
        // matters.
        v.m_Current = reader.Number(entry, "current", place, v.m_Max);
        if (v.m_Min > v.m_Max || v.m_Current < v.m_Min || v.m_Current > v.m_Max) {
            reader.Fail(place, "expected min <= current <= max");
        }
        value->SetFloatRange(v);
        break;
    }
    case Type::RandomFloat: {
        reader.Object(entry, place, {"name", "min", "max"});
        ItemProperty::RandomFloat v;
        v.m_Min = reader.Number(entry, "min", place, 0.0f);
        v.m_Max = reader.Number(entry, "max", place, 0.0f);
        if (v.m_Min > v.m_Max) {
            reader.Fail(place, "expected min <= max");
        }
        value->SetRandomFloat(v);
        break;
    }
    case Type::String: {
        reader.Object(entry, place, {"name", "value"});
        const std::string text = reader.Text(entry, "value", place, true);
        // This property may only name one of four tables, spelled exactly as here. Checking it on
        // load turns a typing mistake into an error at its place in the file.
        if (name == StaticValues::Strings::REQUIRED_TABLE_PROPERTY && text != "Tool Table" &&
            text != "Marksman Table" && text != "Reloading Table" && text != "Engineering Table") {
            reader.Fail(place.Field("value"), "\"" + text +
                                                  "\" is not a table (Tool Table, Marksman Table, Reloading Table, "
                                                  "Engineering Table)");
        }
        value->SetValueForLoad(Type::String, text);
        break;
    }
    case Type::Sound:
        reader.Object(entry, place, {"name", "clip"});
        // The clip is optional; without one the value is given an empty text.
        value->SetSoundClip(reader.Text(entry, "clip", place, false));
        break;
    }
    return value;
}

// Returns null only when the entry is not an object. Otherwise the item comes back even if some
// fields were bad, so that its name still counts for the duplicate check and for references from
// other items.
std::shared_ptr<ItemData> ReadItem(Reader& reader, const Json& entry, const DataPlace& place,
                                   const std::vector<ItemProperty::Definition>& catalogue) {
    if (!reader.Object(entry, place,
                       {"name", "displayName", "icon", "worldObject", "descriptions", "stackSize", "properties",
                        "isBuildable", "isCraftable", "recipe", "defaultPrice"})) {
        return nullptr;
    }
    auto item = std::make_shared<ItemData>();
    item->m_Name = reader.Text(entry, "name", place, true);
    // The name serves as the display name when none is given, so it must be read first.
    item->m_DisplayName = reader.Text(entry, "displayName", place, false, item->m_Name);
    item->m_Icon = reader.Text(entry, "icon", place, false);
    item->m_WorldObject.name = reader.Text(entry, "worldObject", place, false);
    if (const Json* descriptions = reader.List(entry, "descriptions", place, false)) {
        for (size_t i = 0; i < descriptions->size(); ++i) {
            if (!(*descriptions)[i].is_string()) {
                // The bad entry is reported by its index in the file and left out, and the
                // remaining descriptions are still read.
                reader.Fail(place.Field("descriptions").Index(i), "expected text");
                continue;
            }
            item->m_Descriptions.push_back((*descriptions)[i].get<std::string>());
        }
    }
    // Both the default and the smallest accepted size are 1, so a stack size of 0 is an error.
    item->m_StackSize = reader.Integer(entry, "stackSize", place, 1, 1);
    item->m_IsBuildable = reader.Flag(entry, "isBuildable", place);
    item->m_IsCraftable = reader.Flag(entry, "isCraftable", place);
    item->m_DefaultPrice = reader.Number(entry, "defaultPrice", place, 1.0f, 0.0f);
    if (const Json* properties = reader.List(entry, "properties", place, false)) {
        std::set<std::string, std::less<>> seen;
        for (size_t i = 0; i < properties->size(); ++i) {
            const DataPlace at = place.Field("properties").Index(i);
            if (auto value = ReadProperty(reader, (*properties)[i], at, catalogue)) {
                // Property names must be unique within an item. HasProperty returns the first
                // match, so a second value of the same name could not be reached through it.
                if (!seen.insert(value->Name()).second) {
                    reader.Fail(at.Field("name"), "\"" + value->Name() + "\" is given twice");
                    continue;
                }
                item->m_PropertyValues.push_back(std::move(value));
            }
        }
    }
    // The recipe is read whether or not the item is craftable, and FindRecipeById can return it
    // either way. Only a craftable item must have the key; a recipe that is present but malformed
    // is reported by Object alone.
    const auto recipe = entry.find("recipe");
    if (recipe != entry.end()) {
        const DataPlace at = place.Field("recipe");
        if (reader.Object(*recipe, at, {"duration", "requiredItems"})) {
            // A duration of 0 is allowed; leaving it out gives 1.
            item->m_Recipe.m_Duration = reader.Integer(*recipe, "duration", at, 1, 0);
            if (const Json* required = reader.List(*recipe, "requiredItems", at, false)) {
                for (size_t i = 0; i < required->size(); ++i) {
                    const DataPlace r = at.Field("requiredItems").Index(i);
                    if (!reader.Object((*required)[i], r, {"name", "amount"})) {
                        continue;
                    }
                    // The amount may be left out and then means one unit; 0 or less is an error.
                    item->m_Recipe.m_RequiredItems.emplace_back(reader.Text((*required)[i], "name", r, true),
                                                                reader.Integer((*required)[i], "amount", r, 1, 1));
                }
            }
        }
    } else if (item->m_IsCraftable) {
        reader.Fail(place, "a craftable item needs a recipe");
    }
    return item;
}

/// The names the catalogue's own items refer to: ingredients, burn results and ammunition.
void CheckItemNames(Reader& reader, const ItemDatabase& database, const DataPlace& file) {
    // Runs over the finished database, because an item may refer to one that stands later in the
    // file. The categories and items are counted by hand to build the place for each error.
    size_t categoryIndex = 0;
    for (const ItemCategory& category : database.m_Categories) {
        size_t itemIndex = 0;
        for (const auto& item : category.m_Items) {
            const DataPlace place = file.Field("categories").Index(categoryIndex).Field("items").Index(itemIndex);
            // Needed only as the output argument of FindItemByName; just the returned bool is
            // used.
            std::shared_ptr<ItemData> found;
            for (size_t i = 0; i < item->m_Recipe.m_RequiredItems.size(); ++i) {
                const std::string& name = item->m_Recipe.m_RequiredItems[i].m_Name;
                if (!database.FindItemByName(name, found)) {
                    reader.Fail(place.Field("recipe").Field("requiredItems").Index(i).Field("name"),
                                "no item is named \"" + name + "\"");
                }
            }
            for (size_t i = 0; i < item->m_PropertyValues.size(); ++i) {
                const auto& value = *item->m_PropertyValues[i];
                const DataPlace at = place.Field("properties").Index(i).Field("value");
                // The name tests come first, so the text is looked up as an item name only for
                // these two properties. Other texts, such as the required table, are not item
                // names.
                if ((value.Name() == StaticValues::Strings::BURN_RESULT_PROPERTY ||
                     value.Name() == StaticValues::Strings::AMMO_TYPE_PROPERTY) &&
                    !database.FindItemByName(value.String(), found)) {
                    reader.Fail(at, "no item is named \"" + value.String() + "\"");
                }
            }
            ++itemIndex;
        }
        ++categoryIndex;
    }
}

} // namespace

std::shared_ptr<ItemDatabase> ItemDatabase::Read(const nlohmann::json& document, const DataPlace& file,
                                                 DataErrors& errors) {
    // Gives this read its own failure flag, separate from whatever the error list already holds.
    Reader reader(errors);
    if (!reader.Object(document, file, {"properties", "categories"})) {
        return nullptr;
    }
    auto database = std::make_shared<ItemDatabase>();
    if (const Json* properties = reader.List(document, "properties", file, true)) {
        for (size_t i = 0; i < properties->size(); ++i) {
            const DataPlace at = file.Field("properties").Index(i);
            const Json& entry = (*properties)[i];
            if (!reader.Object(entry, at, {"name", "type"})) {
                continue;
            }
            ItemProperty::Definition definition;
            definition.m_Name = reader.Text(entry, "name", at, true);
            const std::string type = reader.Text(entry, "type", at, true);
            bool known = false;
            // Type{} only selects the overload for this enumeration; its value plays no part. The
            // text must equal a member name exactly.
            for (const EnumName& name : EnumNamesOf(Type{})) {
                if (name.name == type) {
                    definition.m_Type = static_cast<Type>(name.value);
                    known = true;
                }
            }
            if (!known && !type.empty()) {
                reader.Fail(at.Field("type"), "unknown property kind \"" + type + "\"");
            }
            for (const auto& earlier : database->m_ItemProperties) {
                if (earlier.m_Name == definition.m_Name) {
                    reader.Fail(at.Field("name"), "\"" + definition.m_Name + "\" is given twice");
                }
            }
            // Added even after an error, so that items using the name are not also reported as
            // using an unknown property.
            database->m_ItemProperties.push_back(std::move(definition));
        }
    }
    // Shared by all categories: an item name must be unique in the whole catalogue, since
    // FindItemByName and recipe ingredients name no category.
    std::set<std::string, std::less<>> names;
    if (const Json* categories = reader.List(document, "categories", file, true)) {
        for (size_t c = 0; c < categories->size(); ++c) {
            const DataPlace at = file.Field("categories").Index(c);
            const Json& entry = (*categories)[c];
            if (!reader.Object(entry, at, {"name", "items"})) {
                continue;
            }
            ItemCategory category;
            category.m_Name = reader.Text(entry, "name", at, true);
            if (const Json* items = reader.List(entry, "items", at, true)) {
                for (size_t i = 0; i < items->size(); ++i) {
                    const DataPlace itemPlace = at.Field("items").Index(i);
                    if (auto item = ReadItem(reader, (*items)[i], itemPlace, database->m_ItemProperties)) {
                        if (!names.insert(item->m_Name).second) {
                            reader.Fail(itemPlace.Field("name"), "\"" + item->m_Name + "\" is given twice");
                        }
                        category.m_Items.push_back(std::move(item));
                    }
                }
            }
            database->m_Categories.push_back(std::move(category));
        }
    }
    // Ids and category names are written only now, when the items are in their final order. Any
    // ids the database hands out depend on this call.
    database->OnValidate();
    CheckItemNames(reader, *database, file);
    // A single error anywhere in this read discards everything. Errors that were in the list
    // before the call do not count, because the flag belongs to this reader.
    return reader.failed() ? nullptr : database;
}

} // namespace kindling
