#pragma once

#include "platform/data/data_errors.h"
#include "platform/data/enum_name.h"
#include "platform/data/field_table.h"
#include "platform/input/key_code.h"
#include "platform/math/vector2.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class DataFolder;
class InputLayer;

/// What an on-screen control is: a button that holds a key while touched, a stick whose deflection drives two
/// axes, or a pad whose drag drives two axes (the look area).
enum class TouchControlKind { Button = 0, Stick = 1, Pad = 2 };
std::span<const EnumName> EnumNamesOf(TouchControlKind);

/// One on-screen control of the landscape layout, bound to the same key or axes a keyboard and mouse would
/// produce, so the game never sees a touch. Its place is a rectangle in fractions of the screen from the top left.
struct TouchControl {
    std::string name;
    TouchControlKind kind = TouchControlKind::Button;
    Vector2 position;
    Vector2 size{0.1f, 0.1f};
    /// A button's key.
    KeyCode key = KeyCode::None;
    /// A stick's or pad's axes (right, up).
    std::string axisX;
    std::string axisY;

    static void DescribeFields(RecordFields<TouchControl>& fields);
};

/// The on-screen controls of data/input/touch_controls.json ({"controls": [<TouchControl>...]}), and touching
/// them: a touch goes into the input layer as the key or axis values its control is bound to.
class TouchControls {
public:
    static constexpr const char* kFile = "input/touch_controls.json";

    /// Replaces the controls with those of the file, if it exists. Names must be unique, a button needs a key and
    /// a stick or pad two axes of the layer.
    void Load(const DataFolder& folder, const InputLayer& layer, DataErrors& errors);
    void Set(std::vector<TouchControl> controls) { m_Controls = std::move(controls); }
    const std::vector<TouchControl>& controls() const { return m_Controls; }
    const TouchControl* Find(std::string_view name) const;
    /// The control under a point given in fractions of the screen, the last listed first; null over none.
    const TouchControl* At(Vector2 point) const;

    /// A touch held on the control (a stick's or pad's deflection in -1..1 each way) or let go; false for a name
    /// that is not a control.
    bool Touch(InputLayer& layer, std::string_view name, bool held, Vector2 deflection = Vector2::zero()) const;

private:
    std::vector<TouchControl> m_Controls;
};

} // namespace kindling
