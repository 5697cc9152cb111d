/*
 * Turns paths and screen points into calls on the engine's EventSystem. The path overloads look
 * elements up with Require, take their centres with CenterOf and hand over to the point overloads,
 * which send down, move and up in that order.
 */
#include "platform/ui/pointer_driver.h"

#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace kindling {

PointerDriver::PointerDriver(Engine& engine) : m_Engine(engine), m_Events(engine.System<EventSystem>()) {}

GameObject* PointerDriver::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : m_Engine.roots()) {
        if (!root->alive() || root->name() != rootName) {
            continue;
        }
        // Has to come before the substr below: npos + 1 wraps to 0 and would search for the whole
        // path among the children.
        if (slash == std::string_view::npos) {
            return root;
        }
        // A root without the child does not end the search, since another root may share its name.
        if (Transform* found = root->transform().Find(path.substr(slash + 1))) {
            return &found->gameObject();
        }
    }
    return nullptr;
}

GameObject* PointerDriver::Require(std::string_view path) const {
    GameObject* found = Find(path);
    if (!found) {
        Log::Warning("PointerDriver: no element at \"" + std::string(path) + "\".");
    }
    return found;
}

Vector2 PointerDriver::CenterOf(const GameObject& element) const {
    const RectTransform* rect = element.GetComponent<RectTransform>();
    return rect ? rect->worldRect().center() : Vector2{};
}

void PointerDriver::MoveTo(Vector2 position) {
    m_Events.PointerMove(position);
}

void PointerDriver::Press(Vector2 position) {
    m_Events.PointerDown(position);
}

void PointerDriver::Release(Vector2 position) {
    m_Events.PointerUp(position);
}

void PointerDriver::Click(Vector2 position) {
    m_Events.PointerDown(position);
    m_Events.PointerUp(position);
}

bool PointerDriver::Click(std::string_view path) {
    GameObject* element = Require(path);
    if (!element) {
        return false;
    }
    Click(CenterOf(*element));
    // True means the element was found, not that it received the click; a graphic on top may have
    // taken it.
    return true;
}

void PointerDriver::Drag(Vector2 from, Vector2 to, int steps) {
    steps = steps < 1 ? 1 : steps;
    m_Events.PointerDown(from);
    for (int i = 1; i <= steps; ++i) {
        // From x 0 to 100 in 5 steps the moves land on 20, 40, 60, 80 and 100, so the last one
        // reaches the target before the release.
        m_Events.PointerMove(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    }
    m_Events.PointerUp(to);
}

bool PointerDriver::Drag(std::string_view fromPath, std::string_view toPath, int steps) {
    GameObject* from = Require(fromPath);
    GameObject* to = Require(toPath);
    // Checked after both lookups, so that each missing path gets its own warning.
    if (!from || !to) {
        return false;
    }
    Drag(CenterOf(*from), CenterOf(*to), steps);
    return true;
}

} // namespace kindling
