#pragma once

#include "platform/save/record_serializer.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kindling {

/// A registered record type with its serializer behind a type-free face, for the writer and reader.
class RecordType {
public:
    RecordType(std::string tag, std::type_index type) : m_Tag(std::move(tag)), m_Type(type) {}
    virtual ~RecordType() = default;
    RecordType(const RecordType&) = delete;
    RecordType& operator=(const RecordType&) = delete;

    /// The type's stable name in the file.
    const std::string& tag() const { return m_Tag; }
    std::type_index type() const { return m_Type; }

    virtual void Write(const void* object, SaveWriter& writer) const = 0;
    virtual void ReadInto(SaveReader& reader, void* object) const = 0;
    virtual std::shared_ptr<void> Create() const = 0;

    /// The object seen as its registered base `base`, or nullptr when `base` is neither the type nor a base of it.
    void* Upcast(std::type_index base, void* object) const;
    void AddBase(std::type_index base, void* (*upcast)(void*)) { m_Bases.emplace_back(base, upcast); }

private:
    std::string m_Tag;
    std::type_index m_Type;
    std::vector<std::pair<std::type_index, void* (*)(void*)>> m_Bases;
};

template <typename T>
class RecordLayout;

/// The record types a save store knows, by C++ type and by tag. Tags are the types' names in the file: they must be
/// the same on writing and reading, so choose them once and keep them (letters, digits, '.', '_', '-', '+').
/// Registering a type again replaces its serializer.
class SaveTypes {
public:
    SaveTypes() = default;
    SaveTypes(const SaveTypes&) = delete;
    SaveTypes& operator=(const SaveTypes&) = delete;

    /// Registers T with its serializer; false (and a logged error) for a bad or taken tag.
    template <typename T>
    bool Register(std::string tag, std::shared_ptr<const RecordSerializer<T>> serializer);
    template <typename T>
    bool Register(std::string tag, RecordLayout<T> layout);
    /// Registers T with the layout it describes itself: `static void DescribeSave(RecordLayout<T>&)`, written next
    /// to T's members so that every type writes and reads its own fields.
    template <typename T>
    bool Register(std::string tag) requires requires(RecordLayout<T>& layout) {
        T::DescribeSave(layout);
    };
    /// Lets a registered Derived stand where a std::shared_ptr<Base> is declared; it is written with "__type".
    template <typename Derived, typename Base>
    bool RegisterBase();
    /// Names an enumeration at the top of an entry (inside records it is only its integer).
    template <typename E>
    bool RegisterEnum(std::string tag);

    const RecordType* Find(std::type_index type) const;
    const RecordType* FindTag(std::string_view tag) const;
    /// The registered name of an enumeration, or nullptr.
    const std::string* EnumTag(std::type_index type) const;

    /// Tags of the store's own kinds, which a record cannot take.
    static bool IsReservedTag(std::string_view tag);
    static bool IsValidTag(std::string_view tag);

private:
    bool Add(std::unique_ptr<RecordType> type);

    std::unordered_map<std::type_index, std::unique_ptr<RecordType>> m_Types;
    std::unordered_map<std::string, const RecordType*> m_ByTag;
    std::unordered_map<std::type_index, std::string> m_Enums;
};

/// A readable name of a C++ type for log lines.
std::string SaveTypeName(std::type_index type);

// ---- templates ----

namespace save_detail {

template <typename T>
class TypedRecordType final : public RecordType {
public:
    TypedRecordType(std::string tag, std::shared_ptr<const RecordSerializer<T>> serializer)
        : RecordType(std::move(tag), typeid(T)), m_Serializer(std::move(serializer)) {}
    void Write(const void* object, SaveWriter& writer) const override {
        m_Serializer->Write(*static_cast<const T*>(object), writer);
    }
    void ReadInto(SaveReader& reader, void* object) const override {
        m_Serializer->ReadInto(reader, *static_cast<T*>(object));
    }
    std::shared_ptr<void> Create() const override { return m_Serializer->Create(); }

private:
    std::shared_ptr<const RecordSerializer<T>> m_Serializer;
};

} // namespace save_detail

template <typename T>
bool SaveTypes::Register(std::string tag, std::shared_ptr<const RecordSerializer<T>> serializer) {
    static_assert(std::is_default_constructible_v<T>, "a record type needs a parameterless constructor");
    auto type = std::make_unique<save_detail::TypedRecordType<T>>(std::move(tag), std::move(serializer));
    type->AddBase(typeid(T), [](void* object) { return object; });
    return Add(std::move(type));
}

template <typename T>
bool SaveTypes::Register(std::string tag, RecordLayout<T> layout) {
    return Register<T>(std::move(tag), std::make_shared<const RecordLayout<T>>(std::move(layout)));
}

template <typename T>
bool SaveTypes::Register(std::string tag) requires requires(RecordLayout<T>& layout) {
    T::DescribeSave(layout);
}
{
    RecordLayout<T> layout;
    T::DescribeSave(layout);
    return Register<T>(std::move(tag), std::move(layout));
}

template <typename Derived, typename Base>
bool SaveTypes::RegisterBase() {
    static_assert(std::is_base_of_v<Base, Derived> && std::is_polymorphic_v<Base>);
    const auto it = m_Types.find(typeid(Derived));
    if (it == m_Types.end()) {
        return false;
    }
    it->second->AddBase(typeid(Base),
                        [](void* object) -> void* { return static_cast<Base*>(static_cast<Derived*>(object)); });
    return true;
}

template <typename E>
bool SaveTypes::RegisterEnum(std::string tag) {
    static_assert(std::is_enum_v<E>);
    if (!IsValidTag(tag) || IsReservedTag(tag)) {
        return false;
    }
    m_Enums[typeid(E)] = std::move(tag);
    return true;
}

} // namespace kindling
