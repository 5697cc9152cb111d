/*
 * Turns SDL events into engine input and shares the mouse out between looking around, touch
 * controls, the overlay and the interface. Handle passes keys and buttons on at once, but adds up
 * mouse motion, wheel steps and pad drags in members. BeginFrame hands those sums over and clears
 * them, so it belongs after the frame's events and before the engine's step. One control at a time
 * is active, from Press to Release. The wanted lock state lives in the input layer; m_Locked is a
 * copy that BeginFrame brings up to date.
 */
#include "client/device_input.h"

#include "platform/engine/engine.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gui.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

/// Axis units per pixel of mouse motion.
constexpr float kMouseScale = 0.1f;

} // namespace

KeyCode KeyFromSdl(SDL_Keycode key) {
    if (key > 0 && key < 128) {
        // Printable keys share their (lower-case) ASCII codes.
        return static_cast<KeyCode>(key);
    }
    // SDL numbers F1 to F12 in one run, so the distance from F1 carries over: F3 is 2 past F1 and
    // becomes KeyCode::F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    default:
        break;
    }
    // SDL places keypad 0 after keypad 9, so 1 to 9 are shifted as a run and 0 is matched on its
    // own below. Keypad 3 gives Keypad0 + 1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + 1 + (key - SDLK_KP_1));
    }
    if (key == SDLK_KP_0) {
        return KeyCode::Keypad0;
    }
    return KeyCode::None;
}

// The engine, the window and the input layer are borrowed and not released here, so they must
// outlive this object.
DeviceInput::DeviceInput(Engine& engine, SDL_Window* window)
    : m_Engine(engine), m_Window(window), m_Input(engine.System<InputLayer>()) {}

Vector2 DeviceInput::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_Window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

const std::vector<TouchControl>& DeviceInput::Controls() const {
    return m_Input.touchControls().controls();
}

// Touch controls are laid out in fractions of the window, so the point is scaled first: (640, 180)
// in a 1280 by 720 window becomes (0.5, 0.25). The index comes from pointer subtraction, which
// needs At to return an element of the very vector that Controls gives.
int DeviceInput::ControlAt(Vector2 point) const {
    const Vector2 size = WindowSize();
    const TouchControl* control = m_Input.touchControls().At({point.x / size.x, point.y / size.y});
    return control ? static_cast<int>(control - Controls().data()) : -1;
}

// Expects a valid index and m_States already sized, which Handle sees to. A button is reported at
// once; a stick waits for the first motion and a pad for the next BeginFrame. m_LastPoint follows
// the drag, while m_PressPoint stays put for the click test on release.
void DeviceInput::Press(int control, Vector2 point) {
    const TouchControl& c = Controls()[static_cast<size_t>(control)];
    m_ActiveControl = control;
    m_LastPoint = m_PressPoint = point;
    m_PadMotion = Vector2::zero();
    m_States[static_cast<size_t>(control)].held = true;
    if (c.kind == TouchControlKind::Button) {
        m_Input.touchControls().Touch(m_Input, c.name, true);
    }
}

void DeviceInput::Release() {
    // Makes a second call harmless: button-up, focus loss and locking may each get here with
    // nothing held.
    if (m_ActiveControl < 0) {
        return;
    }
    const TouchControl& c = Controls()[static_cast<size_t>(m_ActiveControl)];
    m_States[static_cast<size_t>(m_ActiveControl)] = {};
    m_Input.touchControls().Touch(m_Input, c.name, false);
    m_ActiveControl = -1;
}

void DeviceInput::Handle(const SDL_Event& event, bool overUi) {
    const auto& controls = Controls();
    // Press and the stick branch index m_States by control, so it has to match the layer's list
    // before any event is handled.
    m_States.resize(controls.size());
    const float height = WindowSize().y;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat) {
            break;
        }
        // Escape frees the cursor and is still reported as a key below. Mouse events keep taking
        // the locked path until BeginFrame copies the new state.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            m_Input.SetLockState(CursorLockMode::None);
        }
        m_Input.SetKey(KeyFromSdl(event.key.keysym.sym), event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION: {
        const Vector2 point(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        // A locked cursor has no useful position, so the relative motion counts. SDL's y grows
        // downwards, hence the subtraction: moving 10 pixels up adds 1.0 to m_MouseY.
        if (m_Locked) {
            m_MouseX += static_cast<float>(event.motion.xrel) * kMouseScale;
            m_MouseY -= static_cast<float>(event.motion.yrel) * kMouseScale;
        } else if (m_ActiveControl >= 0) {
            const TouchControl& c = controls[static_cast<size_t>(m_ActiveControl)];
            const Vector2 size = WindowSize();
            if (c.kind == TouchControlKind::Stick) {
                // The thumb's offset from the stick's centre, -1..1 at its edge, up positive.
                const Vector2 centre((c.position.x + c.size.x * 0.5f) * size.x,
                                     (c.position.y + c.size.y * 0.5f) * size.y);
                // Half the shorter side in pixels, and at least 1 so the division below is
                // defined. With a radius of 80, a thumb 60 right and 80 up gives (0.75, 1), which
                // is longer than 1 and is cut back to (0.6, 0.8).
                const float radius = std::max(1.0f, std::min(c.size.x * size.x, c.size.y * size.y) * 0.5f);
                Vector2 offset = (point - centre) / radius;
                offset.y = -offset.y;
                if (offset.sqrMagnitude() > 1.0f) {
                    offset = offset.normalized();
                }
                m_States[static_cast<size_t>(m_ActiveControl)].offset = offset;
                m_Input.touchControls().Touch(m_Input, c.name, true, offset);
            } else if (c.kind == TouchControlKind::Pad) {
                // Several motion events can fall in one frame, so the steps are summed here and
                // sent once by BeginFrame.
                m_PadMotion.x += (point.x - m_LastPoint.x) * kMouseScale;
                m_PadMotion.y -= (point.y - m_LastPoint.y) * kMouseScale;
            }
            m_LastPoint = point;
        } else {
            // The interface measures y from the bottom: in a window 720 high, y 100 becomes 620.
            m_Engine.System<EventSystem>().PointerMove({point.x, height - point.y});
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const Vector2 point(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        const KeyCode button = event.button.button == SDL_BUTTON_LEFT    ? KeyCode::Mouse0
                               : event.button.button == SDL_BUTTON_RIGHT ? KeyCode::Mouse1
                                                                         : KeyCode::Mouse2;
        // While locked, buttons are plain keys for the game and nothing on screen is hit.
        if (m_Locked) {
            m_Input.SetKey(button, down);
            break;
        }
        // Releases are handled before overUi is looked at, so a control lets go even when the
        // mouse has moved over an immediate-mode window. The limit of 16 is a squared distance, so
        // a drag under 4 pixels is a click: (2, 3) gives 13 and counts, (4, 0) gives 16 and does
        // not.
        if (!down) {
            if (m_ActiveControl >= 0) {
                // A click on the look pad that does not drag takes the mouse for looking, as play does.
                const bool clickedPad =
                    Controls()[static_cast<size_t>(m_ActiveControl)].kind == TouchControlKind::Pad &&
                    (point - m_PressPoint).sqrMagnitude() < 16.0f;
                // Has to follow the clickedPad test, which still needs the index that this call
                // sets to -1.
                Release();
                if (clickedPad) {
                    m_Input.SetLockState(CursorLockMode::Locked);
                }
            } else {
                m_Engine.System<EventSystem>().PointerUp({point.x, height - point.y});
            }
            break;
        }
        if (overUi || event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        // The order sets who wins where things overlap: touch controls, then overlay widgets, then
        // the interface, then the world.
        if (const int control = ControlAt(point); control >= 0) {
            Press(control, point);
            break;
        }
        EventSystem& events = m_Engine.System<EventSystem>();
        const Vector2 at(point.x, height - point.y);
        Overlay& overlay = m_Engine.System<Overlay>();
        bool onOverlay = false;
        // Labels do not catch presses, so one lying over the world still lets the cursor lock.
        // Widgets are tested in window pixels from the top, unlike the flipped point given to the
        // event system.
        for (size_t i = 0; i < overlay.widgetCount(); ++i) {
            onOverlay = onOverlay || (overlay.widgets()[i].kind != Overlay::Kind::Label &&
                                      overlay.widgets()[i].rect.Contains(point));
        }
        if (onOverlay) {
            overlay.Click(point);
        } else if (events.Raycast(at)) {
            events.PointerDown(at);
        } else {
            // A press on the world takes the mouse for looking, as play does.
            m_Input.SetLockState(CursorLockMode::Locked);
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        m_Wheel += static_cast<float>(event.wheel.y) * kMouseScale;
        break;
    case SDL_WINDOWEVENT:
        // The button-up may go to another window, so the held control is let go here.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            m_Input.SetLockState(CursorLockMode::None);
            Release();
        }
        break;
    default:
        break;
    }
}

void DeviceInput::BeginFrame() {
    m_States.resize(Controls().size());
    const bool lock = m_Input.lockState() == CursorLockMode::Locked;
    // SDL's mouse mode is switched on a change of state alone. A held control is released on
    // locking, because from then on button-ups return early in Handle and would leave it held.
    if (lock != m_Locked) {
        m_Locked = lock;
        SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
        if (lock) {
            Release();
        }
    }
    // Set even when the sums are zero, so that motion from one frame does not linger in the next.
    m_Input.SetAxisValue("Mouse X", m_MouseX);
    m_Input.SetAxisValue("Mouse Y", m_MouseY);
    m_Input.SetAxisValue("Mouse ScrollWheel", m_Wheel);
    m_MouseX = m_MouseY = m_Wheel = 0.0f;
    // A held pad reports in each frame, with zero when the mouse rests, and its sum starts afresh.
    if (m_ActiveControl >= 0 && Controls()[static_cast<size_t>(m_ActiveControl)].kind == TouchControlKind::Pad) {
        m_Input.touchControls().Touch(m_Input, Controls()[static_cast<size_t>(m_ActiveControl)].name, true,
                                      m_PadMotion);
        m_PadMotion = Vector2::zero();
    }
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    m_Input.SetMousePosition({static_cast<float>(x), WindowSize().y - static_cast<float>(y), 0.0f});
}

} // namespace kindling
