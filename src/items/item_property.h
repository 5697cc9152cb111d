#pragma once

#include "events/message.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kindling {

struct EnumName;

namespace ItemProperty {

/// Which member of a property value is meaningful. The numbers are kept in saves.
enum class Type : int {
    None = 0,
    Bool = 1,
    Int = 2,
    IntRange = 3,
    RandomInt = 4,
    Float = 5,
    FloatRange = 6,
    RandomFloat = 7,
    String = 8,
    Sound = 9,
};
std::span<const EnumName> EnumNamesOf(Type);
/// The kind's name as data writes it ("FloatRange"); "Unknown" outside the enumeration.
std::string_view TypeName(Type type);

/// One entry of the database's catalogue of property names.
struct Definition {
    std::string m_Name;
    Type m_Type = Type::None;
};

// Ratios of a zero denominator are 0, never a NaN or an infinity that would reach a price, a bar or a count.

struct Int {
    int m_Current = 0;
    int m_Default = 0;
    float Ratio() const;
    bool operator==(const Int&) const = default;
};

struct IntRange {
    int m_Current = 0;
    int m_Min = 0;
    int m_Max = 0;
    int Current() const { return m_Current; }
    /// Clamped into [m_Min, m_Max].
    void SetCurrent(int value);
    float Ratio() const;
    bool operator==(const IntRange&) const = default;
};

struct RandomInt {
    int m_Min = 0;
    int m_Max = 0;
    /// Uniform in [m_Min, m_Max), the maximum excluded; m_Min when the two are equal.
    int RandomValue() const;
    bool operator==(const RandomInt&) const = default;
};

struct Float {
    float m_Current = 0.0f;
    float m_Default = 0.0f;
    float Ratio() const;
    bool operator==(const Float&) const = default;
};

struct FloatRange {
    float m_Current = 0.0f;
    float m_Min = 0.0f;
    float m_Max = 0.0f;
    float Current() const { return m_Current; }
    void SetCurrent(float value);
    float Ratio() const;
    bool operator==(const FloatRange&) const = default;
};

struct RandomFloat {
    float m_Min = 0.0f;
    float m_Max = 0.0f;
    /// Uniform in [m_Min, m_Max], both ends included.
    float RandomValue() const;
    bool operator==(const RandomFloat&) const = default;
};

// Text forms used by the item descriptions.
std::string ToString(const Int& value);
std::string ToString(const IntRange& value);
std::string ToString(const RandomInt& value);
std::string ToString(const Float& value);
std::string ToString(const FloatRange& value);
std::string ToString(const RandomFloat& value);

/// A value of one kind, as SetValue takes it: bool, the six number kinds, or a string (a text or, for Sound, a
/// clip name). monostate is no value.
using Boxed = std::variant<std::monostate, bool, Int, IntRange, RandomInt, Float, FloatRange, RandomFloat, std::string>;

/// One property of a definition (its default) or of an instance (its own copy). Held by std::shared_ptr; Changed
/// carries the value itself.
class Value : public std::enable_shared_from_this<Value> {
public:
    using ChangedMessage = Message<std::shared_ptr<Value>>;

    Value();
    Value(std::string name, Type type);
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    /// Sent after SetValue changed the value; none until AssignNewChangeMessage when the value was read from a save.
    ChangedMessage* Changed() const { return m_Changed.get(); }
    void AssignNewChangeMessage();
    void DropChangeMessage() { m_Changed.reset(); }

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    /// Which member is meaningful (m_Type).
    Type PropertyType() const { return m_Type; }
    void SetPropertyType(Type type) { m_Type = type; }
    /// The separate read-write Type property, kept apart from m_Type.
    Type TypeProperty() const { return m_TypeProperty; }
    void SetTypeProperty(Type type) { m_TypeProperty = type; }

    bool Bool() const { return m_Bool; }
    const std::string& String() const { return m_String; }
    const std::string& Sound() const { return m_Sound; }
    // Assigning a whole member sends nothing.
    const ItemProperty::Int& Int() const { return m_Int; }
    void SetInt(const ItemProperty::Int& v) { m_Int = v; }
    const ItemProperty::IntRange& IntRange() const { return m_IntRange; }
    void SetIntRange(const ItemProperty::IntRange& v) { m_IntRange = v; }
    const ItemProperty::RandomInt& RandomInt() const { return m_RandomInt; }
    void SetRandomInt(const ItemProperty::RandomInt& v) { m_RandomInt = v; }
    const ItemProperty::Float& Float() const { return m_Float; }
    void SetFloat(const ItemProperty::Float& v) { m_Float = v; }
    const ItemProperty::FloatRange& FloatRange() const { return m_FloatRange; }
    void SetFloatRange(const ItemProperty::FloatRange& v) { m_FloatRange = v; }
    const ItemProperty::RandomFloat& RandomFloat() const { return m_RandomFloat; }
    void SetRandomFloat(const ItemProperty::RandomFloat& v) { m_RandomFloat = v; }
    /// The clip name of a Sound property; set by the catalogue and the save reader only.
    void SetSoundClip(std::string clip) { m_Sound = std::move(clip); }

    /// Stores `value` into the member for `type`, then sends Changed. None stores and sends nothing; Sound stores
    /// nothing but sends. A value of another kind than `type` is refused with a logged error and changes nothing.
    /// True when the value was accepted.
    bool SetValue(Type type, const Boxed& value);
    /// The stores of SetValue for Bool through String, sending nothing; other types do nothing.
    bool SetValueForLoad(Type type, const Boxed& value);

    /// A copy of every member, with a new, empty change message of its own.
    std::shared_ptr<Value> GetClone() const;

    /// By m_Type: "True"/"False", the number forms, the string; m_Name for None, Sound and anything else.
    std::string ToString() const;

private:
    bool Store(Type type, const Boxed& value, const char* operation);

    std::unique_ptr<ChangedMessage> m_Changed;
    Type m_TypeProperty = Type::None;
    std::string m_Name;
    Type m_Type = Type::None;
    bool m_Bool = false;
    ItemProperty::Int m_Int;
    ItemProperty::IntRange m_IntRange;
    ItemProperty::RandomInt m_RandomInt;
    ItemProperty::Float m_Float;
    ItemProperty::FloatRange m_FloatRange;
    ItemProperty::RandomFloat m_RandomFloat;
    std::string m_String;
    std::string m_Sound;
};

} // namespace ItemProperty
} // namespace kindling
