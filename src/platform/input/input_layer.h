#pragma once

#include "platform/data/data_errors.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/engine_system.h"
#include "platform/input/key_code.h"
#include "platform/input/touch_controls.h"
#include "platform/math/vector3.h"

#include <bitset>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class DataFolder;
class Engine;
class InputLayer;

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };
std::span<const EnumName> EnumNamesOf(CursorLockMode);

/// A named axis of the touch-controls layer. Its raw value is the sum of its keys (+1 positive, -1 negative) and
/// of what a device sets (a stick, mouse motion); the smoothed value moves toward the raw value at `sensitivity`
/// units a second and falls back to 0 at `gravity`; with `snap` it jumps to 0 when the raw value turns to the
/// other side. An axis that is not smoothed reads its raw value both ways (mouse motion, the wheel).
struct AxisDefinition {
    std::string name;
    KeyCode positive = KeyCode::None;
    KeyCode negative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    float gravity = 3.0f;
    float sensitivity = 3.0f;
    float dead = 0.001f;
    bool snap = true;
    bool smoothed = true;

    static void DescribeFields(RecordFields<AxisDefinition>& fields);
};

/// Where the layer's state comes from: a script in tests and the headless runner, devices in the client.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    /// Called at the start of each frame, before the layer works out what changed.
    virtual void Sample(Engine& engine, InputLayer& layer) = 0;
};

/// The touch-controls layer: named axes, smoothed and raw; keys held, gone down and gone up this frame; the cursor.
/// It samples its backend at the start of every frame, so every component sees the same state all frame.
class InputLayer : public EngineSystem {
public:
    static constexpr const char* kAxesFile = "input/axes.json";

    explicit InputLayer(Engine& engine);
    ~InputLayer() override;

    /// Replaces the axes with those of data/input/axes.json ({"axes": [<AxisDefinition>...]}), if it exists.
    void LoadAxes(const DataFolder& folder, DataErrors& errors);
    void SetAxes(std::vector<AxisDefinition> axes);
    bool HasAxis(std::string_view name) const { return FindAxis(name) >= 0; }
    const std::vector<AxisDefinition>& axes() const { return m_Definitions; }

    void SetBackend(std::unique_ptr<InputBackend> backend) { m_Backend = std::move(backend); }

    /// The on-screen controls (data/input/touch_controls.json), bound to this layer's keys and axes.
    TouchControls& touchControls() { return m_TouchControls; }
    const TouchControls& touchControls() const { return m_TouchControls; }

    /// Queries. An axis name that is not set up is a programming error: the query throws, and the engine logs it
    /// at the calling component's boundary.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    bool GetKey(KeyCode key) const { return Bit(m_Held, key); }
    bool GetKeyDown(KeyCode key) const { return Bit(m_Held, key) && !Bit(m_Previous, key); }
    bool GetKeyUp(KeyCode key) const { return !Bit(m_Held, key) && Bit(m_Previous, key); }
    bool anyKey() const { return m_Held.any(); }
    /// Every key held this frame, by key code.
    const std::bitset<kKeyCodeCount>& heldKeys() const { return m_Held; }
    Vector3 mousePosition() const { return m_MousePosition; }
    CursorLockMode lockState() const { return m_LockState; }
    void SetLockState(CursorLockMode mode) { m_LockState = mode; }
    bool cursorVisible() const { return m_CursorVisible; }
    void SetCursorVisible(bool visible) { m_CursorVisible = visible; }

    /// What a device does, taking effect from the next frame's sampling.
    void SetKey(KeyCode key, bool held);
    /// A device's contribution to an axis (a stick's deflection, this frame's mouse motion); false for an axis
    /// that is not set up.
    bool SetAxisValue(std::string_view name, float value);
    void SetMousePosition(Vector3 position) { m_MousePosition = position; }

    void BeginFrame(Engine& engine) override;

private:
    struct AxisState {
        float device = 0.0f;
        float raw = 0.0f;
        float value = 0.0f;
    };

    static bool Bit(const std::bitset<kKeyCodeCount>& bits, KeyCode key) {
        const int code = static_cast<int>(key);
        return code > 0 && code < kKeyCodeCount && bits.test(static_cast<size_t>(code));
    }
    int FindAxis(std::string_view name) const;
    [[noreturn]] void NoSuchAxis(std::string_view name) const;

    std::unique_ptr<InputBackend> m_Backend;
    TouchControls m_TouchControls;
    std::vector<AxisDefinition> m_Definitions;
    std::vector<AxisState> m_States;
    std::bitset<kKeyCodeCount> m_Device;
    std::bitset<kKeyCodeCount> m_Held;
    std::bitset<kKeyCodeCount> m_Previous;
    Vector3 m_MousePosition;
    CursorLockMode m_LockState = CursorLockMode::None;
    bool m_CursorVisible = true;
};

/// Static calls on the current engine's input layer and cursor, for code that holds no engine.
struct Input {
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool anyKey();
    static Vector3 mousePosition();
};

struct Cursor {
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode mode);
    static bool visible();
    static void SetVisible(bool visible);
};

} // namespace kindling
