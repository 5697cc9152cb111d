#pragma once

#include "platform/data/field_codec.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

template <typename R>
const FieldTable<R>& RecordTableOf();

/// The records and enumerations that designer fields use, by type name, as diagnostics show them: a record's fields
/// ("m_Pause (number), m_Speed (number)") and an enumeration's names ("Calm | Angry").
struct FieldTypeCatalogue {
    std::map<std::string, std::string> records;
    std::map<std::string, std::string> enumerations;
};

/// "m_Speed (number), m_Kind (ItemKind)": the fields of a table in their order.
template <typename Base>
std::string DescribeFieldList(const FieldTable<Base>& table);

/// Adds the records and enumerations a field of type V uses (through lists and nested records) to the catalogue.
template <typename V>
void CollectFieldTypes(FieldTypeCatalogue& catalogue) {
    if constexpr (detail::IsList<V>::value) {
        CollectFieldTypes<typename detail::IsList<V>::Element>(catalogue);
    } else if constexpr (NamedEnum<V>) {
        std::string names;
        for (const EnumName& entry : EnumNamesOf(V{})) {
            names += (names.empty() ? "" : " | ") + std::string(entry.name);
        }
        catalogue.enumerations.emplace(FieldTypeName<V>(), std::move(names));
    } else if constexpr (DescribedRecord<V>) {
        const std::string name = FieldTypeName<V>();
        if (catalogue.records.count(name) == 0) {
            const FieldTable<V>& table = RecordTableOf<V>();
            catalogue.records.emplace(name, DescribeFieldList(table));
            table.CollectTypes(catalogue);
        }
    }
}

/// One designer field of a type: its name in data, its type, and how to read and show it (copies go through the
/// table's copy table).
template <typename Base>
class FieldEntry {
public:
    FieldEntry(std::string name, std::string typeName) : m_Name(std::move(name)), m_TypeName(std::move(typeName)) {}
    virtual ~FieldEntry() = default;

    const std::string& name() const { return m_Name; }
    const std::string& typeName() const { return m_TypeName; }

    virtual void Read(Base& owner, const nlohmann::json& value, FieldReadContext& context,
                      const DataPlace& place) const = 0;
    virtual nlohmann::ordered_json Write(const Base& owner) const = 0;
    /// Adds the records and enumerations the field's type uses to the catalogue.
    virtual void CollectTypes(FieldTypeCatalogue& catalogue) const = 0;

private:
    std::string m_Name;
    std::string m_TypeName;
};

template <typename Base, typename Owner, typename V>
class MemberFieldEntry final : public FieldEntry<Base> {
public:
    MemberFieldEntry(std::string name, V Owner::*member)
        : FieldEntry<Base>(std::move(name), FieldTypeName<V>()), m_Member(member) {}

    void Read(Base& owner, const nlohmann::json& value, FieldReadContext& context,
              const DataPlace& place) const override {
        ReadFieldValue(value, static_cast<Owner&>(owner).*m_Member, context, place);
    }
    nlohmann::ordered_json Write(const Base& owner) const override {
        return WriteFieldValue(static_cast<const Owner&>(owner).*m_Member);
    }
    void CollectTypes(FieldTypeCatalogue& catalogue) const override { CollectFieldTypes<V>(catalogue); }

private:
    V Owner::*m_Member;
};

/// The designer fields of one type, in the order they were stated.
template <typename Base>
class FieldTable {
public:
    FieldTable() = default;
    FieldTable(FieldTable&&) noexcept = default;
    FieldTable& operator=(FieldTable&&) noexcept = default;
    virtual ~FieldTable() = default;

    const std::vector<std::unique_ptr<FieldEntry<Base>>>& entries() const { return m_Entries; }
    const FieldEntry<Base>* Find(std::string_view name) const {
        for (const auto& entry : m_Entries) {
            if (entry->name() == name) {
                return entry.get();
            }
        }
        return nullptr;
    }

    /// Reads an object of field values; an unknown field or a value that is not an object is an error.
    void ReadObject(Base& owner, const nlohmann::json& values, FieldReadContext& context, const DataPlace& place,
                    const std::string& ownerName) const {
        if (!values.is_object()) {
            context.errors.Add(place, "expected an object of field values, not " + DescribeJsonValue(values));
            return;
        }
        for (const auto& [name, value] : values.items()) {
            const FieldEntry<Base>* entry = Find(name);
            if (!entry) {
                context.errors.Add(place.Field(name), "unknown field \"" + name + "\" of " + ownerName);
                continue;
            }
            entry->Read(owner, value, context, place.Field(name));
        }
    }
    /// The same fields, for copying.
    const FieldCopyTable<Base>& copies() const { return m_Copies; }
    void CollectTypes(FieldTypeCatalogue& catalogue) const {
        for (const auto& entry : m_Entries) {
            entry->CollectTypes(catalogue);
        }
    }
    nlohmann::ordered_json Write(const Base& owner) const {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& entry : m_Entries) {
            out[entry->name()] = entry->Write(owner);
        }
        return out;
    }

protected:
    std::vector<std::unique_ptr<FieldEntry<Base>>> m_Entries;
    FieldCopyTable<Base> m_Copies;
};

/// Where a type states its designer fields, each once: `fields.Field("m_Speed", &Walker::m_Speed);`.
/// The name is the field's name as the game spells it in data.
template <typename Base, typename Owner>
class FieldList : public FieldTable<Base> {
public:
    template <typename V, typename C>
    requires std::is_base_of_v<C, Owner> FieldList& Field(std::string name, V C::*member) {
        V Owner::*own = member;
        this->m_Entries.push_back(std::make_unique<MemberFieldEntry<Base, Owner, V>>(std::move(name), own));
        this->m_Copies.Add(std::make_unique<MemberFieldCopy<Base, Owner, V>>(own));
        return *this;
    }
};

template <typename Base>
std::string DescribeFieldList(const FieldTable<Base>& table) {
    std::string text;
    for (const auto& field : table.entries()) {
        text += (text.empty() ? "" : ", ") + field->name() + " (" + field->typeName() + ")";
    }
    return text;
}

template <typename R>
const FieldTable<R>& RecordTableOf() {
    static const RecordFields<R> table = [] {
        RecordFields<R> fields;
        R::DescribeFields(fields);
        return fields;
    }();
    return table;
}

} // namespace kindling
