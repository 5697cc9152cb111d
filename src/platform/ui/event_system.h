#pragma once

#include "platform/engine/engine_system.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"
#include "platform/ui/pointer_events.h"

#include <vector>

namespace kindling {

class Engine;
class GameObject;
class Graphic;

/// One element under a point, as the pointer finds it.
struct UIRaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    /// Draw order within the canvases: higher lies on top.
    int depth = 0;
};

/// The interface's input: the selected element and one pointer (mouse or touch). The pointer finds the topmost
/// graphic under it that takes raycasts (by canvas sorting order, then draw order) and routes the events this
/// way: enter and exit along the hierarchy as it moves; down to the nearest handler up from the
/// element (which becomes the press), up to the press, and a click when released over the same element; a drag
/// begins once the pointer moves more than the drag threshold while pressed, ends on release, and is dropped on
/// the handler under the pointer.
class EventSystem : public EngineSystem {
public:
    static constexpr float kDragThreshold = 10.0f;

    explicit EventSystem(Engine& engine) : m_Engine(engine) {}

    GameObject* currentSelectedGameObject() const { return m_Selected.get(); }
    /// Tells the old selection it lost it and the new one it has it.
    void SetSelectedGameObject(GameObject* selected);

    /// Everything under the point, topmost first.
    void RaycastAll(Vector2 position, std::vector<UIRaycastResult>& out);
    /// The topmost element under the point, or nullptr.
    GameObject* Raycast(Vector2 position);

    // ---- the pointer ----
    void PointerMove(Vector2 position);
    void PointerDown(Vector2 position);
    void PointerUp(Vector2 position);
    Vector2 pointerPosition() const { return m_Data.position; }
    bool pointerPressed() const { return m_Pressed; }
    const PointerEventData& pointerData() const { return m_Data; }
    /// The element the pointer is over, or nullptr.
    GameObject* hovered() const { return m_Data.pointerEnter.get(); }

    void SceneUnloaded(Engine&) override;

private:
    void Collect(GameObject& object, int sortingOrder, int& depth, std::vector<UIRaycastResult>& out, Vector2 at);
    void UpdateHover(GameObject* target);

    Engine& m_Engine;
    Ref<GameObject> m_Selected;
    PointerEventData m_Data;
    bool m_Pressed = false;
    std::vector<Ref<GameObject>> m_Hovered;
    // Scratch lists of the hover update, kept so that moving the pointer allocates nothing.
    std::vector<GameObject*> m_Chain;
    std::vector<Ref<GameObject>> m_Leaving;
    std::vector<UIRaycastResult> m_Hits;
    std::vector<class Canvas*> m_Canvases;
};

/// Finds a handler of type T on the object (an enabled component of an active object), or nullptr.
template <typename T>
T* FindHandler(GameObject& object);
/// The nearest object, from this one up, that has a handler of type T; nullptr when none has.
template <typename T>
GameObject* FindHandlerInParents(GameObject* object);

} // namespace kindling

#include "platform/engine/game_object.h"

namespace kindling {

template <typename T>
T* FindHandler(GameObject& object) {
    if (!object.alive() || !object.activeInHierarchy()) {
        return nullptr;
    }
    for (const auto& c : object.components()) {
        if (c->alive() && c->isActiveAndEnabled()) {
            if (T* handler = dynamic_cast<T*>(c.get())) {
                return handler;
            }
        }
    }
    return nullptr;
}

template <typename T>
GameObject* FindHandlerInParents(GameObject* object) {
    for (GameObject* go = object; go; go = ParentObject(*go)) {
        if (FindHandler<T>(*go)) {
            return go;
        }
    }
    return nullptr;
}

} // namespace kindling
