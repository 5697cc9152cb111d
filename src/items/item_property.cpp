/*
 * Implements typed item properties: small number structs that clamp, roll, compute ratios and
 * format themselves, and a Value that keeps one member for each storable kind beside a type tag.
 * Writes enter through SetValue or SetValueForLoad and go through Store, which compares the boxed
 * alternative with the requested type before it touches a member. Only SetValue then notifies
 * listeners, passing the shared pointer of the value itself. BoxIndexOf ties the types to the
 * order of the Boxed variant, so the two must change together.
 */
#include "items/item_property.h"

#include "platform/data/enum_name.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/math/text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kindling::ItemProperty {

namespace {

constexpr std::array<std::string_view, 10> kTypeNames = {"None",  "Bool",       "Int",         "IntRange", "RandomInt",
                                                         "Float", "FloatRange", "RandomFloat", "String",   "Sound"};

// Guards each Ratio below. 50 of 200 gives 0.25; a zero whole gives 0, and so does a quotient that
// is not finite, such as one from a NaN operand.
float SafeRatio(float current, float whole) {
    if (whole == 0.0f) {
        return 0.0f;
    }
    const float ratio = current / whole;
    return std::isfinite(ratio) ? ratio : 0.0f;
}

/// The boxed alternative each type stores.
size_t BoxIndexOf(Type type) {
    switch (type) {
    case Type::Bool:
        return 1;
    case Type::Int:
        return 2;
    case Type::IntRange:
        return 3;
    case Type::RandomInt:
        return 4;
    case Type::Float:
        return 5;
    case Type::FloatRange:
        return 6;
    case Type::RandomFloat:
        return 7;
    case Type::String:
        return 8;
    // None and Sound have no alternative of their own and map to 0, the index of monostate, which
    // the callers read as nothing to store.
    default:
        return 0;
    }
}

const char* BoxKindName(size_t index) {
    static constexpr const char* kNames[] = {"nothing", "Bool",       "Int",         "IntRange", "RandomInt",
                                             "Float",   "FloatRange", "RandomFloat", "String"};
    return index < std::size(kNames) ? kNames[index] : "unknown";
}

} // namespace

std::span<const EnumName> EnumNamesOf(Type) {
    static constexpr EnumName kNames[] = {{"None", 0},      {"Bool", 1},  {"Int", 2},        {"IntRange", 3},
                                          {"RandomInt", 4}, {"Float", 5}, {"FloatRange", 6}, {"RandomFloat", 7},
                                          {"String", 8},    {"Sound", 9}};
    return kNames;
}

std::string_view TypeName(Type type) {
    // A negative number becomes a huge index here, so the single upper bound check catches both
    // ends.
    const auto index = static_cast<size_t>(type);
    return index < kTypeNames.size() ? kTypeNames[index] : std::string_view("Unknown");
}

float Int::Ratio() const {
    return SafeRatio(static_cast<float>(m_Current), static_cast<float>(m_Default));
}

void IntRange::SetCurrent(int value) {
    // std::clamp is undefined when the lower bound exceeds the upper, so inverted limits fall back
    // to m_Min. With limits 0 to 30, 45 is stored as 30 and -5 as 0.
    m_Current = m_Min <= m_Max ? std::clamp(value, m_Min, m_Max) : m_Min;
}

float IntRange::Ratio() const {
    return SafeRatio(static_cast<float>(m_Current), static_cast<float>(m_Max));
}

int RandomInt::RandomValue() const {
    return m_Min == m_Max ? m_Min : Random::Range(m_Min, m_Max);
}

float Float::Ratio() const {
    return SafeRatio(m_Current, m_Default);
}

void FloatRange::SetCurrent(float value) {
    // NaN limits also fail this comparison and take the m_Min branch, which keeps them away from
    // std::clamp.
    m_Current = m_Min <= m_Max ? std::clamp(value, m_Min, m_Max) : m_Min;
}

float FloatRange::Ratio() const {
    return SafeRatio(m_Current, m_Max);
}

float RandomFloat::RandomValue() const {
    return Random::Range(m_Min, m_Max);
}

std::string ToString(const Int& value) {
    return std::to_string(value.m_Current);
}
std::string ToString(const IntRange& value) {
    return std::to_string(value.m_Current) + " / " + std::to_string(value.m_Max);
}
std::string ToString(const RandomInt& value) {
    return std::to_string(value.m_Min) + " - " + std::to_string(value.m_Max);
}
std::string ToString(const Float& value) {
    return FormatFloat(value.m_Current);
}
std::string ToString(const FloatRange& value) {
    return FormatFloat(value.m_Current) + " / " + FormatFloat(value.m_Max);
}
std::string ToString(const RandomFloat& value) {
    return FormatFloat(value.m_Min) + " - " + FormatFloat(value.m_Max);
}

Value::Value() : m_Changed(std::make_unique<ChangedMessage>()) {}

Value::Value(std::string name, Type type)
    : m_Changed(std::make_unique<ChangedMessage>()), m_Name(std::move(name)), m_Type(type) {}

void Value::AssignNewChangeMessage() {
    m_Changed = std::make_unique<ChangedMessage>();
}

// Writes the member that `type` names, without comparing it with m_Type or changing m_Type. A
// caller passing another type therefore changes a member that ToString does not show.
bool Value::Store(Type type, const Boxed& value, const char* operation) {
    const size_t expected = BoxIndexOf(type);
    if (expected == 0) {
        return true;
    }
    // This check makes each std::get below certain to succeed; without it a mismatch would throw
    // std::bad_variant_access. Type::Int with a boxed FloatRange has expected index 2 and actual
    // index 6, so it is logged and refused.
    if (value.index() != expected) {
        Log::Error(std::string("[ItemProperty.Value] - ") + operation + " on \"" + m_Name + "\" refused: a " +
                   std::string(TypeName(type)) + " property was given a value of kind " + BoxKindName(value.index()) +
                   ".");
        return false;
    }
    switch (type) {
    case Type::Bool:
        m_Bool = std::get<bool>(value);
        break;
    case Type::Int:
        m_Int = std::get<ItemProperty::Int>(value);
        break;
    case Type::IntRange:
        m_IntRange = std::get<ItemProperty::IntRange>(value);
        break;
    case Type::RandomInt:
        m_RandomInt = std::get<ItemProperty::RandomInt>(value);
        break;
    case Type::Float:
        m_Float = std::get<ItemProperty::Float>(value);
        break;
    case Type::FloatRange:
        m_FloatRange = std::get<ItemProperty::FloatRange>(value);
        break;
    case Type::RandomFloat:
        m_RandomFloat = std::get<ItemProperty::RandomFloat>(value);
        break;
    case Type::String:
        m_String = std::get<std::string>(value);
        break;
    default:
        break;
    }
    return true;
}

bool Value::SetValue(Type type, const Boxed& value) {
    if (type == Type::None) {
        return true;
    }
    if (type != Type::Sound && !Store(type, value, "SetValue")) {
        return false;
    }
    // Without a message object nobody is told, yet the store has already happened.
    // shared_from_this needs the value to be owned by a std::shared_ptr; otherwise it throws
    // std::bad_weak_ptr. An equal value is sent as well, since old and new are not compared.
    if (m_Changed) {
        m_Changed->Send(shared_from_this());
    }
    return true;
}

bool Value::SetValueForLoad(Type type, const Boxed& value) {
    if (BoxIndexOf(type) == 0) {
        return true;
    }
    return Store(type, value, "SetValueForLoad");
}

std::shared_ptr<Value> Value::GetClone() const {
    // The constructor creates the clone's own message, so listeners of the original are not
    // carried over. A new member must be added to this list, or clones keep its default.
    auto clone = std::make_shared<Value>(m_Name, m_Type);
    clone->m_TypeProperty = m_TypeProperty;
    clone->m_Bool = m_Bool;
    clone->m_Int = m_Int;
    clone->m_IntRange = m_IntRange;
    clone->m_RandomInt = m_RandomInt;
    clone->m_Float = m_Float;
    clone->m_FloatRange = m_FloatRange;
    clone->m_RandomFloat = m_RandomFloat;
    clone->m_String = m_String;
    clone->m_Sound = m_Sound;
    return clone;
}

std::string Value::ToString() const {
    switch (m_Type) {
    case Type::Bool:
        return m_Bool ? "True" : "False";
    case Type::Int:
        // Qualified because the member ToString hides the free functions of the same name.
        return ItemProperty::ToString(m_Int);
    case Type::IntRange:
        return ItemProperty::ToString(m_IntRange);
    case Type::RandomInt:
        return ItemProperty::ToString(m_RandomInt);
    case Type::Float:
        return ItemProperty::ToString(m_Float);
    case Type::FloatRange:
        return ItemProperty::ToString(m_FloatRange);
    case Type::RandomFloat:
        return ItemProperty::ToString(m_RandomFloat);
    case Type::String:
        return m_String;
    default:
        return m_Name;
    }
}

} // namespace kindling::ItemProperty
