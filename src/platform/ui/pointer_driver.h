#pragma once

#include "platform/math/vector2.h"

#include <string_view>

namespace kindling {

class Engine;
class EventSystem;
class GameObject;

/// Operates the interface as a player's finger would, for tests and the headless runner. Elements are named by
/// path from a root object ("Main Menu Canvas/Settings/Music Slider"). Each operation goes through the event
/// system, so an element covered by another or locked by a canvas group behaves as it would on a device.
class PointerDriver {
public:
    explicit PointerDriver(Engine& engine);

    /// The object at the path (root name, then child names), active or not; nullptr when there is none.
    GameObject* Find(std::string_view path) const;
    /// The centre of the element's rectangle on screen.
    Vector2 CenterOf(const GameObject& element) const;

    void MoveTo(Vector2 position);
    void Press(Vector2 position);
    void Release(Vector2 position);
    void Click(Vector2 position);
    /// Clicks the centre of the element at the path; false (and a warning) when there is none.
    bool Click(std::string_view path);
    /// Presses the first element, moves over to the second in steps and releases there.
    bool Drag(std::string_view fromPath, std::string_view toPath, int steps = 5);
    void Drag(Vector2 from, Vector2 to, int steps = 5);

private:
    GameObject* Require(std::string_view path) const;

    Engine& m_Engine;
    EventSystem& m_Events;
};

} // namespace kindling
