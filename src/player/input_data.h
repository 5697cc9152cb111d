#pragma once

#include "platform/data/enum_name.h"
#include "platform/data/field_codec.h"
#include "platform/input/key_code.h"

#include <span>
#include <string>
#include <vector>

namespace kindling {

namespace ET {
enum class InputType : int { Standalone = 0, Mobile = 1 };
enum class StandaloneAxisType : int { Native = 0, Custom = 1 };
/// Which list SetupDefaults and Clear act on.
enum class InputMode : int { Buttons = 0, Axes = 1 };
std::span<const EnumName> EnumNamesOf(InputType);
std::span<const EnumName> EnumNamesOf(StandaloneAxisType);
std::span<const EnumName> EnumNamesOf(InputMode);
} // namespace ET

/// One input set: the named buttons and axes the game asks for, in list order (the first of a name wins).
struct InputData {
    /// A named button of the input set: the name the game asks for and the key it reads.
    class Button {
    public:
        Button() = default;
        explicit Button(std::string name) : m_ButtonName(std::move(name)) {}
        Button(std::string name, KeyCode key) : m_ButtonName(std::move(name)), m_Key(key) {}

        const std::string& Name() const { return m_ButtonName; }
        void SetName(std::string name) { m_ButtonName = std::move(name); }
        KeyCode Key() const { return m_Key; }

        static void DescribeFields(RecordFields<Button>& fields);

    private:
        std::string m_ButtonName;
        KeyCode m_Key = KeyCode::None;
    };

    /// A named axis of the input set: a named axis of the touch-controls layer (Native) or two keys (Custom).
    class Axis {
    public:
        Axis() = default;
        Axis(std::string name, ET::StandaloneAxisType type) : m_AxisName(std::move(name)), m_AxisType(type) {}
        Axis(std::string name, ET::StandaloneAxisType type, std::string nativeAxisName)
            : m_AxisName(std::move(name)), m_AxisType(type), m_NativeAxisName(std::move(nativeAxisName)) {}
        Axis(std::string name, ET::StandaloneAxisType type, KeyCode positiveKey, KeyCode negativeKey,
             std::string nativeAxisName)
            : m_AxisName(std::move(name)), m_AxisType(type), m_NativeAxisName(std::move(nativeAxisName)),
              m_PositiveKey(positiveKey), m_NegativeKey(negativeKey) {}

        const std::string& AxisName() const { return m_AxisName; }
        void SetAxisName(std::string name) { m_AxisName = std::move(name); }
        bool Normalize() const { return m_Normalize; }
        void SetNormalize(bool normalize) { m_Normalize = normalize; }
        ET::StandaloneAxisType AxisType() const { return m_AxisType; }
        const std::string& NativeAxisName() const { return m_NativeAxisName; }
        KeyCode PositiveKey() const { return m_PositiveKey; }
        KeyCode NegativeKey() const { return m_NegativeKey; }

        static void DescribeFields(RecordFields<Axis>& fields);

    private:
        std::string m_AxisName;
        /// Clamps a custom axis to -1..1.
        bool m_Normalize = false;
        ET::StandaloneAxisType m_AxisType = ET::StandaloneAxisType::Native;
        std::string m_NativeAxisName;
        KeyCode m_PositiveKey = KeyCode::None;
        KeyCode m_NegativeKey = KeyCode::None;
    };

    ET::InputType m_InputType = ET::InputType::Standalone;
    std::vector<Button> m_Buttons;
    std::vector<Axis> m_Axes;

    static void DescribeFields(RecordFields<InputData>& fields);
};

} // namespace kindling
