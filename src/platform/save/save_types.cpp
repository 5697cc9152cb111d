/*
 * Keeps record types findable both by C++ type and by tag, and makes sure that a tag names one
 * type at most. Add checks the tag, then updates both maps together: one owns the records, the
 * other points at them. The lookups return null for what is not registered.
 */
#include "platform/save/save_types.h"

#include "platform/engine/log.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>

namespace kindling {

// Matches the base by exact type and lets that entry's function convert the pointer; null means
// the base is not listed.
void* RecordType::Upcast(std::type_index base, void* object) const {
    for (const auto& [type, upcast] : m_Bases) {
        if (type == base) {
            return upcast(object);
        }
    }
    return nullptr;
}

// Angle brackets and commas are refused, which keeps record tags distinct from container tags such
// as List<Vector3>.
bool SaveTypes::IsValidTag(std::string_view tag) {
    if (tag.empty()) {
        return false;
    }
    for (const char c : tag) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-' || c == '+';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool SaveTypes::IsReservedTag(std::string_view tag) {
    static constexpr std::array<std::string_view, 20> kReserved = {
        "bool",    "sbyte",      "byte",  "short",          "ushort",    "int",     "uint",
        "long",    "ulong",      "float", "double",         "string",    "Vector2", "Vector3",
        "Vector4", "Quaternion", "Color", "AssetReference", "Transform", "null"};
    for (const std::string_view reserved : kReserved) {
        if (tag == reserved) {
            return true;
        }
    }
    return false;
}

bool SaveTypes::Add(std::unique_ptr<RecordType> type) {
    const std::string& tag = type->tag();
    if (!IsValidTag(tag) || IsReservedTag(tag)) {
        Log::Error("Save types: \"" + tag + "\" cannot name the record type " + SaveTypeName(type->type()) + ".");
        return false;
    }
    const auto taken = m_ByTag.find(tag);
    if (taken != m_ByTag.end() && taken->second->type() != type->type()) {
        Log::Error("Save types: the tag \"" + tag + "\" of " + SaveTypeName(type->type()) + " already names " +
                   SaveTypeName(taken->second->type()) + ".");
        return false;
    }
    const auto previous = m_Types.find(type->type());
    // Registering a type again replaces its record. The old tag must go first, because its entry
    // points at the record destroyed below; pointers to that record obtained through Find end with
    // it.
    if (previous != m_Types.end()) {
        m_ByTag.erase(previous->second->tag());
    }
    // The raw pointer has to be taken before the move below empties `type`.
    m_ByTag[tag] = type.get();
    m_Types[type->type()] = std::move(type);
    return true;
}

const RecordType* SaveTypes::Find(std::type_index type) const {
    const auto it = m_Types.find(type);
    return it == m_Types.end() ? nullptr : it->second.get();
}

const RecordType* SaveTypes::FindTag(std::string_view tag) const {
    const auto it = m_ByTag.find(std::string(tag));
    return it == m_ByTag.end() ? nullptr : it->second;
}

const std::string* SaveTypes::EnumTag(std::type_index type) const {
    const auto it = m_Enums.find(type);
    return it == m_Enums.end() ? nullptr : &it->second;
}

std::string SaveTypeName(std::type_index type) {
    int status = 0;
    // Given a null buffer, the function allocates its result with malloc, hence the free once the
    // name is copied. Freeing null after a failure does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

} // namespace kindling
