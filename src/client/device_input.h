#pragma once

#include "platform/input/input_layer.h"
#include "platform/math/vector2.h"

#include <SDL.h>

#include <vector>

namespace kindling {

class Engine;
struct TouchControl;

/// Feeds the keyboard, the mouse and the on-screen touch controls into the input layer, by the key codes and
/// axis names the input set uses. Mouse motion drives "Mouse X" and "Mouse Y" while the cursor is locked, the
/// wheel "Mouse ScrollWheel". While the cursor is free, a press on a touch control works it, a press on the
/// interface goes to the interface's pointer and the overlay, and a press anywhere else locks the cursor (so does
/// a click on the look pad that does not drag); Escape frees it. The cursor follows the layer's lock state, which the
/// game may set too.
class DeviceInput {
public:
    DeviceInput(Engine& engine, SDL_Window* window);

    /// Takes one window event; `overUi` says the immediate-mode windows want the mouse.
    void Handle(const SDL_Event& event, bool overUi);
    /// Before each engine frame: this frame's motion into the axes, the cursor into the layer.
    void BeginFrame();

    struct ControlState {
        bool held = false;
        /// The thumb's offset from a stick's centre, -1..1.
        Vector2 offset;
    };
    /// One per on-screen control of the input layer, in its order.
    const std::vector<ControlState>& controlStates() const { return m_States; }
    bool cursorLocked() const { return m_Locked; }

private:
    /// The control under a point in window pixels from the top left, or -1.
    int ControlAt(Vector2 point) const;
    void Press(int control, Vector2 point);
    void Release();
    Vector2 WindowSize() const;
    const std::vector<TouchControl>& Controls() const;

    Engine& m_Engine;
    SDL_Window* m_Window;
    InputLayer& m_Input;
    float m_MouseX = 0.0f, m_MouseY = 0.0f, m_Wheel = 0.0f;
    bool m_Locked = false;
    int m_ActiveControl = -1;
    Vector2 m_LastPoint;
    Vector2 m_PressPoint;
    /// The active pad's motion this frame, in axis units.
    Vector2 m_PadMotion;
    std::vector<ControlState> m_States;
};

/// The engine's key code of an SDL key, or None.
KeyCode KeyFromSdl(SDL_Keycode key);

} // namespace kindling
