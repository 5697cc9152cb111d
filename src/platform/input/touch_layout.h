#pragma once

#include "platform/data/data_errors.h"
#include "platform/data/field_table.h"
#include "platform/engine/engine_system.h"
#include "platform/input/key_code.h"
#include "platform/math/vector2.h"

#include <string>
#include <vector>

namespace kindling {

class DataFolder;
class Engine;

/// One on-screen control of the landscape touch layout. A button holds its key while pressed; a stick sets its
/// two axes to the thumb's offset from its centre (-1..1 at its rim) while held; a pad sets its two axes to the
/// thumb's motion, as a mouse would. `anchor` is the centre in screen fractions from the bottom left, `size` the
/// diameter in fractions of the screen's height.
struct TouchControl {
    enum class Kind { Button, Stick, Pad };

    std::string name;
    Kind kind = Kind::Button;
    KeyCode key = KeyCode::None;
    std::string axisX;
    std::string axisY;
    Vector2 anchor{0.5f, 0.5f};
    float size = 0.1f;

    static void DescribeFields(RecordFields<TouchControl>& fields);
};
std::span<const EnumName> EnumNamesOf(TouchControl::Kind);

/// The on-screen controls bound to the same key codes and axis names a keyboard and mouse produce, so the game
/// never sees a touch. A window backend draws them and turns presses on them into the input layer's state.
class TouchLayout : public EngineSystem {
public:
    static constexpr const char* kFile = "input/touch_controls.json";

    explicit TouchLayout(Engine& engine) : m_Engine(engine) {}

    /// Reads data/input/touch_controls.json ({"controls": [<TouchControl>...]}), if it exists; a control without
    /// a name, a button without a key, or a stick or pad naming an axis the input layer lacks is an error.
    void Load(const DataFolder& folder, DataErrors& errors);
    const std::vector<TouchControl>& controls() const { return m_Controls; }
    void SetControls(std::vector<TouchControl> controls) { m_Controls = std::move(controls); }

private:
    Engine& m_Engine;
    std::vector<TouchControl> m_Controls;
};

} // namespace kindling
