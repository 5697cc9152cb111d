/*
 * Turns JSON values into C++ field values and back, choosing the handling of each type at compile
 * time. FieldTypeName, ReadFieldValue and WriteFieldValue are parallel chains over the same field
 * types, so a new type needs a branch in all three, or a FieldCodec specialisation with the
 * functions they call. Reading reports through the FieldReadContext, which also resolves the names
 * of objects, templates and assets. Records close a loop: their branch goes to the record's field
 * table, whose entries call these functions again for each member.
 */
#pragma once

#include "platform/data/data_errors.h"
#include "platform/data/designer_fields.h"
#include "platform/data/enum_name.h"
#include "platform/engine/component_type.h"
#include "platform/engine/field_copy.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/math/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kindling {

class ObjectScope;
class TemplateLibrary;
class AssetCatalog;

/// What reading designer values needs beyond the values: where errors go and how the names in them resolve.
struct FieldReadContext {
    // Held by reference, so the list must outlive the context, and a const context can still
    // record errors.
    DataErrors& errors;
    /// The objects references may name (the file's own objects); none where no reference can resolve.
    const ObjectScope* objects = nullptr;
    // While this is null, a template named in data is an error; a JSON null needs no library. The
    // same holds for `assets` and asset names.
    const TemplateLibrary* templates = nullptr;
    const AssetCatalog* assets = nullptr;
};

template <typename R>
concept DescribedRecord = requires(RecordFields<R>& fields) {
    R::DescribeFields(fields);
};

// Declared ahead because a record is read and written through its table, while the table's entries
// call back into ReadFieldValue and WriteFieldValue. The definition comes with field_table.h at
// the end of this header and builds each record's table once, on first use.
template <typename R>
const FieldTable<R>& RecordTableOf();

/// A field type that reads and writes itself, for engine assets held by pointer (an audio clip, an animator
/// controller). Specialise it beside the type with
///     static std::string TypeName();
///     static void Read(const nlohmann::json&, V&, FieldReadContext&, const DataPlace&);
///     static nlohmann::ordered_json Write(const V&);
/// A type used as a field where its specialisation is not visible fails to compile.
template <typename V>
struct FieldCodec {};

// The primary FieldCodec is empty, so only a specialisation with TypeName satisfies this. Read and
// Write are not tested here: leaving one out fails where it is called.
template <typename V>
concept CodecField = requires {
    FieldCodec<V>::TypeName();
};

// ---- resolution, in field_codec.cpp ----

/// The object a path names in the context's scope; an error at `place` and null when there is none.
GameObject* ResolveObjectPath(const FieldReadContext& context, const std::string& path, const DataPlace& place);
bool CheckTemplateName(const FieldReadContext& context, const std::string& name, const DataPlace& place);
bool CheckAssetName(const FieldReadContext& context, const char* kind, const std::string& name, const DataPlace& place);
/// A short text of a value for error lines.
std::string DescribeJsonValue(const nlohmann::json& value);

namespace detail {

template <typename V>
struct IsList : std::false_type {};
template <typename E, typename A>
struct IsList<std::vector<E, A>> : std::true_type {
    using Element = E;
};

template <typename V>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <typename V>
struct IsAssetRef : std::false_type {};
template <typename K>
struct IsAssetRef<AssetRef<K>> : std::true_type {
    // The same text picks the catalogue section to search and names the type in error lines.
    static constexpr const char* kKind = K::kAssetKind;
};

bool ReadFloats(const nlohmann::json& value, float* out, size_t count, const char* const* names);
bool ReadColor(const nlohmann::json& value, Color& out);
bool ReadCurve(const nlohmann::json& value, AnimationCurve& out, std::string& problem);

} // namespace detail

/// The name of a field type as diagnostics and error lines show it ("float", "list of Vector3").
template <typename V>
std::string FieldTypeName() {
    // bool comes before the whole numbers because std::is_integral is true for it as well. The
    // order matters in ReadFieldValue for the same reason: there, true would otherwise be refused
    // as not being a number.
    if constexpr (std::is_same_v<V, bool>) {
        return "bool";
    } else if constexpr (std::is_integral_v<V>) {
        return "whole number";
    } else if constexpr (std::is_floating_point_v<V>) {
        return "number";
    } else if constexpr (std::is_same_v<V, std::string>) {
        return "text";
    } else if constexpr (std::is_enum_v<V>) {
        return ReadableTypeName(typeid(V));
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return "Vector2";
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return "Vector3";
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        return "rotation";
    } else if constexpr (std::is_same_v<V, Color>) {
        return "Color";
    } else if constexpr (std::is_same_v<V, AnimationCurve>) {
        return "AnimationCurve";
    } else if constexpr (std::is_same_v<V, TemplateRef>) {
        return "template";
    } else if constexpr (detail::IsAssetRef<V>::value) {
        return std::string(detail::IsAssetRef<V>::kKind) + " asset";
    } else if constexpr (detail::IsRef<V>::value) {
        using T = typename detail::IsRef<V>::Target;
        if constexpr (std::is_same_v<T, GameObject>) {
            return "object";
        } else {
            return ReadableTypeName(typeid(T)) + " reference";
        }
    } else if constexpr (detail::IsList<V>::value) {
        return "list of " + FieldTypeName<typename detail::IsList<V>::Element>();
    } else if constexpr (DescribedRecord<V>) {
        return ReadableTypeName(typeid(V));
    } else if constexpr (CodecField<V>) {
        return FieldCodec<V>::TypeName();
    } else {
        // The condition depends on V, so it fails only when the function is instantiated for a
        // type that no branch above accepts.
        static_assert(sizeof(V) == 0, "this type cannot be a designer field");
    }
}

// Reads one value into `out`. Failure shows only as a line added to the context's errors; nothing
// is returned or thrown for a wrong type, so the caller carries on and one load can report several
// bad values.
template <typename V>
void ReadFieldValue(const nlohmann::json& value, V& out, FieldReadContext& context, const DataPlace& place) {
    // Its body is compiled for each V, which brings in FieldTypeName's static_assert: an
    // unsupported type stops the build although the chain below has no final else.
    auto wrong = [&] {
        context.errors.Add(place, "expected " + FieldTypeName<V>() + ", not " + DescribeJsonValue(value));
    };
    if constexpr (std::is_same_v<V, bool>) {
        value.is_boolean() ? void(out = value.get<bool>()) : wrong();
    } else if constexpr (std::is_integral_v<V>) {
        // The JSON parser stores non-negative whole numbers as unsigned and negative ones as
        // signed, so both forms need a branch. Unsigned is tested first because is_number_integer
        // is true for both.
        if (value.is_number_unsigned()) {
            const auto n = value.get<uint64_t>();
            // For a uint8_t, 255 passes and 256 is refused before the cast could wrap it to 0.
            if (n > static_cast<uint64_t>(std::numeric_limits<V>::max())) {
                context.errors.Add(place, "the number " + value.dump() + " is out of range");
                return;
            }
            out = static_cast<V>(n);
        } else if (value.is_number_integer()) {
            const auto n = value.get<int64_t>();
            // For an unsigned type, -1 falls below the minimum of 0. The n > 0 test keeps a
            // negative number from becoming a huge one in the cast to uint64_t.
            if (n < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
                (n > 0 && static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<V>::max()))) {
                context.errors.Add(place, "the number " + value.dump() + " is out of range");
                return;
            }
            out = static_cast<V>(n);
        } else {
            // A number written with a fraction or exponent, even 3.0, is stored as floating point
            // and ends up here instead of being rounded.
            wrong();
        }
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!value.is_number()) {
            wrong();
            return;
        }
        const double n = value.get<double>();
        if (!std::isfinite(n) || std::fabs(n) > static_cast<double>(std::numeric_limits<V>::max())) {
            context.errors.Add(place, "the number " + value.dump() + " is out of range");
            return;
        }
        out = static_cast<V>(n);
    } else if constexpr (std::is_same_v<V, std::string>) {
        value.is_string() ? void(out = value.get<std::string>()) : wrong();
    } else if constexpr (std::is_enum_v<V>) {
        if constexpr (NamedEnum<V>) {
            const std::span<const EnumName> names = EnumNamesOf(V{});
            if (value.is_string() || value.is_number_integer()) {
                for (const EnumName& entry : names) {
                    // A number must match a listed value just as text must match a listed name.
                    // With Calm = 0 and Angry = 1, both "Angry" and 1 give Angry, while 2 is an
                    // error that lists the known names.
                    if (value.is_string() ? value.get<std::string>() == entry.name
                                          : value.get<int64_t>() == entry.value) {
                        out = static_cast<V>(entry.value);
                        return;
                    }
                }
                std::string known;
                for (const EnumName& entry : names) {
                    known += known.empty() ? "" : ", ";
                    known += entry.name;
                }
                context.errors.Add(place, "unknown " + FieldTypeName<V>() + " " + DescribeJsonValue(value) +
                                              " (known: " + known + ")");
                return;
            }
            wrong();
        } else {
            int number = 0;
            FieldReadContext& c = context;
            ReadFieldValue(value, number, c, place);
            out = static_cast<V>(number);
        }
    } else if constexpr (std::is_same_v<V, Vector2>) {
        static const char* const names[] = {"x", "y"};
        float f[2];
        detail::ReadFloats(value, f, 2, names) ? void(out = Vector2(f[0], f[1])) : wrong();
    } else if constexpr (std::is_same_v<V, Vector3>) {
        static const char* const names[] = {"x", "y", "z"};
        float f[3];
        detail::ReadFloats(value, f, 3, names) ? void(out = Vector3(f[0], f[1], f[2])) : wrong();
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        // Three numbers are Euler angles in degrees; four are the quaternion itself.
        static const char* const names[] = {"x", "y", "z", "w"};
        float f[4];
        // The array test matters: an object with just x, y and z is not taken as angles but goes
        // on to the four-number read, which refuses it for its size. [0, 90, 0] is 90 degrees
        // about y.
        if (value.is_array() && value.size() == 3 && detail::ReadFloats(value, f, 3, names)) {
            out = Quaternion::Euler(f[0], f[1], f[2]);
        } else if (detail::ReadFloats(value, f, 4, names)) {
            // Normalised so that rounded numbers typed in data still give a unit rotation.
            out = Quaternion::Normalize(Quaternion(f[0], f[1], f[2], f[3]));
        } else {
            wrong();
        }
    } else if constexpr (std::is_same_v<V, Color>) {
        detail::ReadColor(value, out) ? void() : wrong();
    } else if constexpr (std::is_same_v<V, AnimationCurve>) {
        std::string problem;
        if (!detail::ReadCurve(value, out, problem)) {
            context.errors.Add(place, problem);
        }
    } else if constexpr (std::is_same_v<V, TemplateRef>) {
        // Null clears the name without a lookup. An unknown name is reported by the check, and the
        // earlier value stays.
        if (value.is_null()) {
            out = {};
        } else if (!value.is_string()) {
            wrong();
        } else if (CheckTemplateName(context, value.get<std::string>(), place)) {
            out.name = value.get<std::string>();
        }
    } else if constexpr (detail::IsAssetRef<V>::value) {
        if (value.is_null()) {
            out = {};
        } else if (!value.is_string()) {
            wrong();
        } else if (CheckAssetName(context, detail::IsAssetRef<V>::kKind, value.get<std::string>(), place)) {
            out.name = value.get<std::string>();
        }
    } else if constexpr (detail::IsRef<V>::value) {
        using T = typename detail::IsRef<V>::Target;
        if (value.is_null()) {
            out = nullptr;
            return;
        }
        if (!value.is_string()) {
            wrong();
            return;
        }
        // The path is resolved at once and not kept for later, so the scope must already hold the
        // object it names.
        GameObject* object = ResolveObjectPath(context, value.get<std::string>(), place);
        if (!object) {
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            out = object;
        } else {
            // The object may exist without the component the reference wants; `out` then keeps its
            // old value.
            T* component = object->GetComponent<T>();
            if (!component) {
                context.errors.Add(place, "\"" + value.get<std::string>() + "\" has no " + ReadableTypeName(typeid(T)));
                return;
            }
            out = component;
        }
    } else if constexpr (detail::IsList<V>::value) {
        if (!value.is_array()) {
            wrong();
            return;
        }
        // Emptied first so that each element starts as a fresh default. resize alone would keep
        // old elements, and a record reads only the fields its data names, so the others would
        // carry over from the old list.
        out.clear();
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            // A bad element does not stop the rest: it keeps its slot, and its error carries the
            // index.
            ReadFieldValue(value[i], out[i], context, place.Index(i));
        }
    } else if constexpr (DescribedRecord<V>) {
        if (!value.is_object()) {
            wrong();
            return;
        }
        // Fields absent from the object keep the values `out` came with. Each known field leads
        // back into ReadFieldValue, so nested records and lists recurse, and their places grow
        // with each field name.
        RecordTableOf<V>().ReadObject(out, value, context, place, FieldTypeName<V>());
    } else if constexpr (CodecField<V>) {
        // The specialisation gets the raw value, null included, and has to report its own errors.
        FieldCodec<V>::Read(value, out, context, place);
    }
}

/// The value as JSON, for diagnostics.
template <typename V>
nlohmann::ordered_json WriteFieldValue(const V& value) {
    using json = nlohmann::ordered_json;
    if constexpr (std::is_same_v<V, bool> || std::is_integral_v<V> || std::is_floating_point_v<V> ||
                  std::is_same_v<V, std::string>) {
        return value;
    } else if constexpr (std::is_enum_v<V>) {
        if constexpr (NamedEnum<V>) {
            // The first entry with this value wins if two names share it; a value without a name
            // falls through to the plain number.
            for (const EnumName& entry : EnumNamesOf(V{})) {
                if (entry.value == static_cast<int>(value)) {
                    return entry.name;
                }
            }
        }
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return json::array({value.x, value.y});
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return json::array({value.x, value.y, value.z});
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        // Four numbers, so that reading them back takes the quaternion branch and not the Euler
        // one.
        return json::array({value.x, value.y, value.z, value.w});
    } else if constexpr (std::is_same_v<V, Color>) {
        return json::array({value.r, value.g, value.b, value.a});
    } else if constexpr (std::is_same_v<V, AnimationCurve>) {
        json keys = json::array();
        for (const Keyframe& k : value.keys()) {
            keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
        }
        return keys;
    } else if constexpr (std::is_same_v<V, TemplateRef> || detail::IsAssetRef<V>::value) {
        return value.empty() ? json(nullptr) : json(value.name);
    } else if constexpr (detail::IsRef<V>::value) {
        using T = typename detail::IsRef<V>::Target;
        if (!value) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            return value->name();
        } else {
            // The dynamic cast allows a target type that is not itself derived from Component,
            // such as an interface that a component implements; "?" stands for a target that turns
            // out not to be a component.
            const auto* component = dynamic_cast<const Component*>(value.get());
            return component ? json(component->gameObject().name()) : json("?");
        }
    } else if constexpr (detail::IsList<V>::value) {
        json list = json::array();
        for (const auto& element : value) {
            list.push_back(WriteFieldValue(element));
        }
        return list;
    } else if constexpr (DescribedRecord<V>) {
        return RecordTableOf<V>().Write(value);
    } else if constexpr (CodecField<V>) {
        return FieldCodec<V>::Write(value);
    }
}

} // namespace kindling

#include "platform/data/field_table.h"
