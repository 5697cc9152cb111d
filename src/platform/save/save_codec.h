/*
 * Turns C++ values into save-file values and back, choosing the code for each type at compile time
 * through template specialisation. Containers, pointers and optionals call back into the codec of
 * what they hold, so nested types work without code of their own, and a class with no
 * specialisation goes to the serializer registered for it at run time. Type tags are built by the
 * same recursion. Most failures are kept in the reader rather than returned, so a value read here
 * counts only while the reader is still ok.
 */
#pragma once

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/save/save_reader.h"
#include "platform/save/save_types.h"
#include "platform/save/save_writer.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kindling {

// How each kind of value is written and read. Every SaveCodec<T> has
//   static void Write(SaveWriter&, const T&);
//   static void Read(SaveReader&, T&);           // reads a new value into T (records start from T{})
//   static bool Tag(const SaveTypes&, std::string& out);  // appends T's type tag; false when some record is unknown
// The store's own kinds are below; any other class is a record and goes through its registered serializer. Game code
// may add a SaveCodec specialisation for a value kind of its own.

/// Records: anything without a codec of its own, through the serializer registered for it.
template <typename T>
struct SaveCodec {
    // A raw pointer matches no specialisation below, so it lands here and stops the build with
    // this message.
    static_assert(std::is_class_v<T>, "this type has no save codec");
    static constexpr bool kRecord = true;
    static void Write(SaveWriter& writer, const T& value) { writer.WriteRecord(typeid(T), &value, false); }
    static void Read(SaveReader& reader, T& value) {
        // The reset keeps old contents from showing through where the file leaves members out. It
        // also means T must be default constructible and assignable.
        value = T{};
        reader.ReadRecordInto(typeid(T), &value);
    }
    static bool Tag(const SaveTypes& types, std::string& out) {
        const RecordType* record = types.Find(typeid(T));
        // Registration happens at run time, so an unregistered record still compiles and is only
        // noticed here.
        if (!record) {
            return false;
        }
        out += record->tag();
        return true;
    }
};

// Only the general template declares kRecord, so a type stops being a record as soon as it gets a
// SaveCodec of its own. The shared_ptr codec relies on this to choose between the record path and
// the plain value path.
template <typename T>
concept SaveRecord = requires {
    SaveCodec<T>::kRecord;
};

/// The type tag of T, or nothing when a record type in it has no serializer.
template <typename T>
std::optional<std::string> SaveTypeTag(const SaveTypes& types) {
    std::string tag;
    // A failed Tag can leave text behind, such as "List<" for a vector of an unregistered record.
    // Building into a local string keeps such a fragment from the caller.
    if (!SaveCodec<T>::Tag(types, tag)) {
        return std::nullopt;
    }
    return tag;
}

namespace save_detail {

template <typename T>
constexpr const char* IntegerTag() {
    // The tag follows size and sign, not the C++ name, so two distinct 8-byte signed types both
    // give "long", and uint8_t gives "byte".
    if constexpr (sizeof(T) == 1) {
        return std::is_signed_v<T> ? "sbyte" : "byte";
    } else if constexpr (sizeof(T) == 2) {
        return std::is_signed_v<T> ? "short" : "ushort";
    } else if constexpr (sizeof(T) == 4) {
        return std::is_signed_v<T> ? "int" : "uint";
    } else {
        return std::is_signed_v<T> ? "long" : "ulong";
    }
}

// Records of named float members (vectors, rotations, colours): written in order, read in any order.
template <typename T, std::size_t N>
struct FloatRecord {
    static void Write(SaveWriter& writer, const char* const (&names)[N], const float (&values)[N]) {
        writer.BeginRecord();
        for (std::size_t i = 0; i < N; ++i) {
            writer.WriteMember(names[i], values[i]);
        }
        writer.EndRecord();
    }
    static void Read(SaveReader& reader, const char* const (&names)[N], float* const (&fields)[N]) {
        // On failure the fields keep what the caller put in them, which is why the codecs below
        // reset the value before calling this.
        if (!reader.BeginRecord()) {
            return;
        }
        for (std::string_view name = reader.NextMember(); !name.empty(); name = reader.NextMember()) {
            for (std::size_t i = 0; i < N; ++i) {
                // A name that matches nothing is simply left unread, and the next NextMember call
                // moves past it. A field whose name never turns up is not touched.
                if (name == names[i]) {
                    reader.Read(*fields[i]);
                    break;
                }
            }
        }
        reader.EndRecord();
    }
};

template <typename C, typename E>
bool ListTag(const SaveTypes& types, std::string& out, const char* kind) {
    out += kind;
    out += '<';
    // The element appends its own tag between the brackets, so a vector of vectors of int32_t
    // gives "List<List<int>>".
    if (!SaveCodec<E>::Tag(types, out)) {
        return false;
    }
    out += '>';
    return true;
}

template <typename C>
void WriteList(SaveWriter& writer, const C& values) {
    writer.BeginList();
    // Elements go out in the container's own iteration order. For an unordered set that is the
    // hash table's order, so two equal sets may be written differently.
    for (const auto& value : values) {
        writer.WriteValue(value);
    }
    writer.EndList();
}

template <typename E, typename Add>
void ReadList(SaveReader& reader, Add&& add) {
    if (!reader.BeginList()) {
        return;
    }
    for (std::size_t i = 0; reader.NextElement(i); ++i) {
        E element{};
        // Stopping here leaves the elements added so far in the container, so a filled list alone
        // is no proof that the read succeeded.
        if (!reader.ReadValue(element)) {
            return;
        }
        add(std::move(element));
    }
}

template <typename K, typename V>
bool MapTag(const SaveTypes& types, std::string& out) {
    out += "Map<";
    if (!SaveCodec<K>::Tag(types, out)) {
        return false;
    }
    out += ',';
    // A map from std::string to int32_t gives "Map<string,int>", with no space after the comma.
    // Ordered and unordered maps share this tag and the same layout.
    if (!SaveCodec<V>::Tag(types, out)) {
        return false;
    }
    out += '>';
    return true;
}

template <typename M>
void WriteMap(SaveWriter& writer, const M& map) {
    writer.BeginMap();
    for (const auto& [key, value] : map) {
        // The key must go out before its value, because ReadMap takes them back in that order.
        writer.WriteValue(key);
        writer.WriteValue(value);
    }
    writer.EndMap();
}

template <typename K, typename V, typename M>
void ReadMap(SaveReader& reader, M& map) {
    // Clearing comes before BeginMap so that a map that cannot be opened ends up empty instead of
    // keeping its old entries.
    map.clear();
    if (!reader.BeginMap()) {
        return;
    }
    for (std::size_t i = 0; reader.NextEntry(i); ++i) {
        K key{};
        V value{};
        // The short-circuit keeps the order key, step to the value, value. If one of them fails,
        // the half-read pair is dropped while the entries before it stay in the map.
        if (!reader.ReadValue(key) || !reader.MapValue() || !reader.ReadValue(value)) {
            return;
        }
        // When a key appears twice the later value wins, whereas the set codecs keep the first of
        // two equal elements.
        map.insert_or_assign(std::move(key), std::move(value));
    }
}

} // namespace save_detail

template <>
struct SaveCodec<bool> {
    static void Write(SaveWriter& writer, bool value) { writer.WriteBool(value); }
    static void Read(SaveReader& reader, bool& value) { reader.ReadBool(value); }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "bool";
        return true;
    }
};

// Plain char is integral too, so it is saved as a number and not as text.
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct SaveCodec<T> {
    static void Write(SaveWriter& writer, T value) {
        // Every width is widened to 64 bits, so the writer needs just one signed and one unsigned
        // call.
        if constexpr (std::is_signed_v<T>) {
            writer.WriteInt(static_cast<int64_t>(value));
        } else {
            writer.WriteUInt(static_cast<uint64_t>(value));
        }
    }
    static void Read(SaveReader& reader, T& value) {
        if constexpr (std::is_signed_v<T>) {
            int64_t wide = 0;
            if (!reader.ReadInt(wide)) {
                return;
            }
            // The check must come before the cast: 200 read for an int8_t fails here, where the
            // cast alone would give -56. The target keeps its earlier value on failure.
            if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) {
                reader.FailAtValue(std::string("the number is out of range for ") + save_detail::IntegerTag<T>());
                return;
            }
            value = static_cast<T>(wide);
        } else {
            uint64_t wide = 0;
            if (!reader.ReadUInt(wide)) {
                return;
            }
            // An unsigned number needs only the upper limit checked; 300 for a uint8_t fails here,
            // where the cast would give 44.
            if (wide > std::numeric_limits<T>::max()) {
                reader.FailAtValue(std::string("the number is out of range for ") + save_detail::IntegerTag<T>());
                return;
            }
            value = static_cast<T>(wide);
        }
    }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += save_detail::IntegerTag<T>();
        return true;
    }
};

/// Enumerations are their integer; at the top of an entry their tag is the registered name, if any.
template <typename T>
requires std::is_enum_v<T>
struct SaveCodec<T> {
    using Underlying = std::underlying_type_t<T>;
    static void Write(SaveWriter& writer, T value) {
        SaveCodec<Underlying>::Write(writer, static_cast<Underlying>(value));
    }
    static void Read(SaveReader& reader, T& value) {
        Underlying raw{};
        SaveCodec<Underlying>::Read(reader, raw);
        // The integer codec returns nothing, so the reader's state is the only sign of failure.
        // Without this test a failed read would overwrite value with the enumerator for 0.
        if (reader.ok()) {
            value = static_cast<T>(raw);
        }
    }
    static bool Tag(const SaveTypes& types, std::string& out) {
        if (const std::string* tag = types.EnumTag(typeid(T))) {
            out += *tag;
            return true;
        }
        // An enum with no registered name shares the tag of its integer, so one based on int32_t
        // is tagged "int".
        return SaveCodec<Underlying>::Tag(types, out);
    }
};

template <>
struct SaveCodec<float> {
    static void Write(SaveWriter& writer, float value) { writer.WriteFloat(value); }
    static void Read(SaveReader& reader, float& value) { reader.ReadFloat(value); }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "float";
        return true;
    }
};

template <>
struct SaveCodec<double> {
    static void Write(SaveWriter& writer, double value) { writer.WriteDouble(value); }
    static void Read(SaveReader& reader, double& value) { reader.ReadDouble(value); }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "double";
        return true;
    }
};

template <>
struct SaveCodec<std::string> {
    static void Write(SaveWriter& writer, const std::string& value) { writer.WriteString(value); }
    static void Read(SaveReader& reader, std::string& value) { reader.ReadString(value); }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "string";
        return true;
    }
};

template <>
struct SaveCodec<Vector2> {
    // These names are the keys in the file, paired by position with the braced values in Write and
    // Read, so all three lists must keep one order. Under a changed name, existing saves would no
    // longer match and that component would read as its default.
    static constexpr const char* kNames[2] = {"x", "y"};
    static void Write(SaveWriter& writer, const Vector2& v) {
        save_detail::FloatRecord<Vector2, 2>::Write(writer, kNames, {v.x, v.y});
    }
    static void Read(SaveReader& reader, Vector2& v) {
        v = {};
        save_detail::FloatRecord<Vector2, 2>::Read(reader, kNames, {&v.x, &v.y});
    }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "Vector2";
        return true;
    }
};

template <>
struct SaveCodec<Vector3> {
    static constexpr const char* kNames[3] = {"x", "y", "z"};
    static void Write(SaveWriter& writer, const Vector3& v) {
        save_detail::FloatRecord<Vector3, 3>::Write(writer, kNames, {v.x, v.y, v.z});
    }
    static void Read(SaveReader& reader, Vector3& v) {
        v = {};
        save_detail::FloatRecord<Vector3, 3>::Read(reader, kNames, {&v.x, &v.y, &v.z});
    }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "Vector3";
        return true;
    }
};

template <>
struct SaveCodec<Quaternion> {
    static constexpr const char* kNames[4] = {"x", "y", "z", "w"};
    static void Write(SaveWriter& writer, const Quaternion& q) {
        save_detail::FloatRecord<Quaternion, 4>::Write(writer, kNames, {q.x, q.y, q.z, q.w});
    }
    static void Read(SaveReader& reader, Quaternion& q) {
        // Components absent from the file take those of a default-constructed Quaternion, not
        // those of the rotation held before.
        q = {};
        save_detail::FloatRecord<Quaternion, 4>::Read(reader, kNames, {&q.x, &q.y, &q.z, &q.w});
    }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "Quaternion";
        return true;
    }
};

template <>
struct SaveCodec<Color> {
    static constexpr const char* kNames[4] = {"r", "g", "b", "a"};
    static void Write(SaveWriter& writer, const Color& c) {
        save_detail::FloatRecord<Color, 4>::Write(writer, kNames, {c.r, c.g, c.b, c.a});
    }
    static void Read(SaveReader& reader, Color& c) {
        c = {};
        save_detail::FloatRecord<Color, 4>::Read(reader, kNames, {&c.r, &c.g, &c.b, &c.a});
    }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "Color";
        return true;
    }
};

template <typename E, typename A>
struct SaveCodec<std::vector<E, A>> {
    static void Write(SaveWriter& writer, const std::vector<E, A>& values) { save_detail::WriteList(writer, values); }
    static void Read(SaveReader& reader, std::vector<E, A>& values) {
        // ReadList only adds, so without this the loaded elements would follow the old ones.
        values.clear();
        save_detail::ReadList<E>(reader, [&](E&& e) { values.push_back(std::move(e)); });
    }
    static bool Tag(const SaveTypes& types, std::string& out) {
        return save_detail::ListTag<std::vector<E, A>, E>(types, out, "List");
    }
};

template <typename E, typename C, typename A>
struct SaveCodec<std::set<E, C, A>> {
    static void Write(SaveWriter& writer, const std::set<E, C, A>& values) { save_detail::WriteList(writer, values); }
    static void Read(SaveReader& reader, std::set<E, C, A>& values) {
        values.clear();
        // Inserting sorts the elements by the set's own comparator, so their order in the file
        // does not matter and repeats collapse into one.
        save_detail::ReadList<E>(reader, [&](E&& e) { values.insert(std::move(e)); });
    }
    static bool Tag(const SaveTypes& types, std::string& out) {
        return save_detail::ListTag<std::set<E, C, A>, E>(types, out, "Set");
    }
};

template <typename E, typename H, typename Q, typename A>
struct SaveCodec<std::unordered_set<E, H, Q, A>> {
    static void Write(SaveWriter& writer, const std::unordered_set<E, H, Q, A>& values) {
        save_detail::WriteList(writer, values);
    }
    static void Read(SaveReader& reader, std::unordered_set<E, H, Q, A>& values) {
        values.clear();
        save_detail::ReadList<E>(reader, [&](E&& e) { values.insert(std::move(e)); });
    }
    static bool Tag(const SaveTypes& types, std::string& out) {
        // The tag and layout are those of std::set, so switching a member between the two changes
        // neither.
        return save_detail::ListTag<std::unordered_set<E, H, Q, A>, E>(types, out, "Set");
    }
};

template <typename K, typename V, typename C, typename A>
struct SaveCodec<std::map<K, V, C, A>> {
    static void Write(SaveWriter& writer, const std::map<K, V, C, A>& map) { save_detail::WriteMap(writer, map); }
    static void Read(SaveReader& reader, std::map<K, V, C, A>& map) { save_detail::ReadMap<K, V>(reader, map); }
    static bool Tag(const SaveTypes& types, std::string& out) { return save_detail::MapTag<K, V>(types, out); }
};

template <typename K, typename V, typename H, typename Q, typename A>
struct SaveCodec<std::unordered_map<K, V, H, Q, A>> {
    static void Write(SaveWriter& writer, const std::unordered_map<K, V, H, Q, A>& map) {
        save_detail::WriteMap(writer, map);
    }
    static void Read(SaveReader& reader, std::unordered_map<K, V, H, Q, A>& map) {
        save_detail::ReadMap<K, V>(reader, map);
    }
    static bool Tag(const SaveTypes& types, std::string& out) { return save_detail::MapTag<K, V>(types, out); }
};

/// Shared objects: null, or the object; a record of a derived type carries its own "__type".
template <typename T>
struct SaveCodec<std::shared_ptr<T>> {
    static void Write(SaveWriter& writer, const std::shared_ptr<T>& value) {
        if (!value) {
            writer.WriteNull();
            return;
        }
        if constexpr (SaveRecord<T>) {
            if constexpr (std::is_polymorphic_v<T>) {
                // The expression yields the object's real type only because T is polymorphic,
                // hence the compile-time test around it.
                const std::type_info& actual = typeid(*value);
                if (actual != typeid(T)) {
                    // The serializer for the derived type expects the address of the whole object.
                    // With multiple inheritance the T part can sit at an offset inside it, and
                    // dynamic_cast to a void pointer returns the start of the most derived object.
                    writer.WriteRecord(actual, dynamic_cast<const void*>(value.get()), true);
                    return;
                }
            }
            writer.WriteRecord(typeid(T), value.get(), false);
        } else {
            // Anything but a record is written bare, exactly as if it were held by value.
            SaveCodec<T>::Write(writer, *value);
        }
    }
    static void Read(SaveReader& reader, std::shared_ptr<T>& value) {
        if constexpr (SaveRecord<T>) {
            // The pointer itself is handed over because the file may name a derived type, so the
            // object to create is not known here.
            reader.ReadSharedRecord(value);
        } else {
            if (reader.ReadNull()) {
                value.reset();
                return;
            }
            // The value is read into a new object and swapped in only on success. A failed read
            // keeps the old pointer, and others sharing the old object never see it change.
            auto made = std::make_shared<T>();
            if (reader.ReadValue(*made)) {
                value = std::move(made);
            }
        }
    }
    // The tag is that of T alone, so it does not show that the value may be null.
    static bool Tag(const SaveTypes& types, std::string& out) { return SaveCodec<T>::Tag(types, out); }
};

template <typename T>
struct SaveCodec<std::optional<T>> {
    static void Write(SaveWriter& writer, const std::optional<T>& value) {
        if (value) {
            SaveCodec<T>::Write(writer, *value);
        } else {
            writer.WriteNull();
        }
    }
    static void Read(SaveReader& reader, std::optional<T>& value) {
        // Null is tested first because it stands for an empty optional. An optional holding a null
        // shared_ptr is also written as null, so it comes back empty.
        if (reader.ReadNull()) {
            value.reset();
            return;
        }
        // Reading into a local first means a failed read leaves the optional as it was, whether
        // set or empty.
        T inner{};
        if (reader.ReadValue(inner)) {
            value = std::move(inner);
        }
    }
    static bool Tag(const SaveTypes& types, std::string& out) { return SaveCodec<T>::Tag(types, out); }
};

} // namespace kindling
