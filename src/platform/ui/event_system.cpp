/*
 * Turns pointer positions into calls on interface handlers. RaycastAll collects the graphics under
 * the point by walking the root canvases, PointerMove feeds the topmost one to the hover chain and
 * moves any drag, and PointerDown and PointerUp run PointerMove first so that they act on a fresh
 * hit. m_Data carries the gesture from the press to the release that clears it, and is what the
 * pointer handlers receive. Selection is kept apart in m_Selected.
 */
#include "platform/ui/event_system.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace kindling {

namespace {

/// Runs `call` on every usable handler of type T on the object, behind the engine's guard.
template <typename T, typename F>
void Execute(Engine& engine, GameObject* object, const char* what, F&& call) {
    // Null is accepted, so callers can pass search results and cleared references straight in.
    if (!object || !object->alive() || !object->activeInHierarchy()) {
        return;
    }
    // Index loop: a handler may add components.
    for (size_t i = 0; i < object->components().size(); ++i) {
        Component& c = *object->components()[i];
        if (!c.alive() || !c.isActiveAndEnabled()) {
            continue;
        }
        if (T* handler = dynamic_cast<T*>(&c)) {
            engine.Guard(c, what, [&] { call(*handler); });
        }
    }
}

bool SameObject(const Ref<GameObject>& a, const GameObject* b) {
    return a.get() == b;
}

} // namespace

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    if (m_Selected.get() == selected) {
        return;
    }
    GameObject* previous = m_Selected.get();
    // Stored before the handlers run, so a handler that selects the same object again returns at
    // the check above.
    m_Selected = selected;
    Execute<IDeselectHandler>(m_Engine, previous, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(m_Engine, selected, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Collect(GameObject& object, int sortingOrder, int& depth, std::vector<UIRaycastResult>& out,
                          Vector2 at) {
    if (!object.alive() || !object.activeInHierarchy()) {
        return;
    }
    // Counted parent first and in child order, so within a canvas a larger depth lies on top.
    ++depth;
    for (const auto& c : object.components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->alive() || !graphic->enabled() || !graphic->raycastTarget()) {
            continue;
        }
        const RectTransform* rect = object.GetComponent<RectTransform>();
        if (rect && rect->worldRect().Contains(at) && CanvasGroup::AllowsRaycasts(object)) {
            out.push_back({&object, graphic, sortingOrder, depth});
        }
        // Only the first usable raycast target of an object is tested, so an object gives at most
        // one hit.
        break;
    }
    for (const Transform* child : object.transform().children()) {
        Collect(child->gameObject(), sortingOrder, depth, out, at);
    }
}

void EventSystem::RaycastAll(Vector2 position, std::vector<UIRaycastResult>& out) {
    out.clear();
    m_Engine.FindObjectsOfType<Canvas>(m_Canvases);
    int depth = 0;
    for (Canvas* canvas : m_Canvases) {
        // Nested canvases are reached through Collect, under their root's sorting order; starting
        // from them here too would give double hits.
        if (canvas->enabled() && canvas->isRootCanvas()) {
            Collect(canvas->gameObject(), canvas->sortingOrder(), depth, out, position);
        }
    }
    // Topmost first: depths 3 and 7 in order 0 and depth 2 in order 1 sort as 2, 7, 3.
    std::stable_sort(out.begin(), out.end(), [](const UIRaycastResult& a, const UIRaycastResult& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.depth > b.depth;
    });
}

GameObject* EventSystem::Raycast(Vector2 position) {
    RaycastAll(position, m_Hits);
    return m_Hits.empty() ? nullptr : m_Hits.front().gameObject;
}

void EventSystem::UpdateHover(GameObject* target) {
    // The chain from the target up to its root, as the hover should now be.
    std::vector<GameObject*>& chain = m_Chain;
    chain.clear();
    for (GameObject* go = target; go; go = ParentObject(*go)) {
        chain.push_back(go);
    }
    m_Data.pointerEnter = target;
    // Leave what is no longer hovered (innermost first), then enter what newly is (outermost first).
    m_Leaving.assign(m_Hovered.begin(), m_Hovered.end());
    // The walk uses a copy in case a handler causes m_Hovered to change. Moving from one button to
    // its neighbour in a panel exits the first and enters the second; the panel is in both chains
    // and gets neither call.
    for (const Ref<GameObject>& was : m_Leaving) {
        GameObject* go = was.get();
        if (go && std::find(chain.begin(), chain.end(), go) == chain.end()) {
            Execute<IPointerExitHandler>(m_Engine, go, "OnPointerExit",
                                         [this](IPointerExitHandler& h) { h.OnPointerExit(m_Data); });
        }
    }
    for (auto it = m_Chain.rbegin(); it != m_Chain.rend(); ++it) {
        GameObject* go = *it;
        const bool already =
            std::any_of(m_Leaving.begin(), m_Leaving.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
        if (!already) {
            Execute<IPointerEnterHandler>(m_Engine, go, "OnPointerEnter",
                                          [this](IPointerEnterHandler& h) { h.OnPointerEnter(m_Data); });
        }
    }
    m_Hovered.clear();
    for (GameObject* go : m_Chain) {
        m_Hovered.emplace_back(go);
    }
}

void EventSystem::PointerMove(Vector2 position) {
    m_Data.delta = position - m_Data.position;
    m_Data.position = position;
    GameObject* over = Raycast(position);
    m_Data.pointerCurrentRaycast = over;
    UpdateHover(over);
    if (!m_Pressed || !m_Data.pointerDrag || m_Data.delta == Vector2::zero()) {
        return; // drags follow movement only
    }
    // Measured from the press position, so slow movement still adds up to a drag.
    if (!m_Data.dragging && (position - m_Data.pressPosition).sqrMagnitude() >= kDragThreshold * kDragThreshold) {
        Execute<IBeginDragHandler>(m_Engine, m_Data.pointerDrag.get(), "OnBeginDrag",
                                   [this](IBeginDragHandler& h) { h.OnBeginDrag(m_Data); });
        // Set after the call, so OnBeginDrag still reads dragging as false.
        m_Data.dragging = true;
    }
    if (m_Data.dragging) {
        // For example, dragging a list by a button inside it releases the button without a click.
        // Later moves come here again with a null press, which Execute ignores.
        if (!SameObject(m_Data.pointerPress, m_Data.pointerDrag.get())) {
            // A drag of something else than what took the press cancels the press.
            Execute<IPointerUpHandler>(m_Engine, m_Data.pointerPress.get(), "OnPointerUp",
                                       [this](IPointerUpHandler& h) { h.OnPointerUp(m_Data); });
            m_Data.eligibleForClick = false;
            m_Data.pointerPress = nullptr;
        }
        Execute<IDragHandler>(m_Engine, m_Data.pointerDrag.get(), "OnDrag",
                              [this](IDragHandler& h) { h.OnDrag(m_Data); });
    }
}

void EventSystem::PointerDown(Vector2 position) {
    PointerMove(position);
    // A second press without a release first ends the open one, so its handlers still get their
    // closing calls.
    if (m_Pressed) {
        PointerUp(position);
    }
    GameObject* over = m_Data.pointerCurrentRaycast.get();
    m_Pressed = true;
    m_Data.pressPosition = position;
    m_Data.dragging = false;
    m_Data.eligibleForClick = true;
    m_Data.delta = {};

    // Pressing elsewhere than on the selection gives it up.
    GameObject* selectable = FindHandlerInParents<ISelectHandler>(over);
    // This only clears the selection; the pressed element is not selected here. Comparing the
    // handler rather than the hit keeps the selection when a child of it is pressed.
    if (selectable != m_Selected.get()) {
        SetSelectedGameObject(nullptr);
    }
    GameObject* press = FindHandlerInParents<IPointerDownHandler>(over);
    Execute<IPointerDownHandler>(m_Engine, press, "OnPointerDown",
                                 [this](IPointerDownHandler& h) { h.OnPointerDown(m_Data); });
    // An object that handles clicks but not presses must be remembered too, as PointerUp clicks
    // only what pointerPress holds.
    if (!press) {
        press = FindHandlerInParents<IPointerClickHandler>(over);
    }
    m_Data.pointerPress = press;
    m_Data.clickCount = 1;
    m_Data.pointerDrag = FindHandlerInParents<IDragHandler>(over);
}

void EventSystem::PointerUp(Vector2 position) {
    if (!m_Pressed) {
        PointerMove(position);
        return;
    }
    // Moves while still pressed, so the last stretch can start or continue a drag and, with it,
    // cancel the click.
    PointerMove(position);
    m_Pressed = false;
    GameObject* over = m_Data.pointerCurrentRaycast.get();
    Execute<IPointerUpHandler>(m_Engine, m_Data.pointerPress.get(), "OnPointerUp",
                               [this](IPointerUpHandler& h) { h.OnPointerUp(m_Data); });
    GameObject* clickHandler = FindHandlerInParents<IPointerClickHandler>(over);
    // A click needs the release to land on the object that took the press. When it fires, no drop
    // is sent, even after a drag.
    if (m_Data.pointerPress && SameObject(m_Data.pointerPress, clickHandler) && m_Data.eligibleForClick) {
        Execute<IPointerClickHandler>(m_Engine, clickHandler, "OnPointerClick",
                                      [this](IPointerClickHandler& h) { h.OnPointerClick(m_Data); });
    } else if (m_Data.pointerDrag && m_Data.dragging) {
        Execute<IDropHandler>(m_Engine, FindHandlerInParents<IDropHandler>(over), "OnDrop",
                              [this](IDropHandler& h) { h.OnDrop(m_Data); });
    }
    // Comes after the drop, so the drop target is called before the drag ends.
    if (m_Data.pointerDrag && m_Data.dragging) {
        Execute<IEndDragHandler>(m_Engine, m_Data.pointerDrag.get(), "OnEndDrag",
                                 [this](IEndDragHandler& h) { h.OnEndDrag(m_Data); });
    }
    // Cleared last, as the handlers above read these fields.
    m_Data.eligibleForClick = false;
    m_Data.pointerPress = nullptr;
    m_Data.pointerDrag = nullptr;
    m_Data.dragging = false;
}

void EventSystem::SceneUnloaded(Engine&) {
    // Ends any gesture silently: no exit, release or end-drag handler is called.
    m_Pressed = false;
    m_Data = PointerEventData{};
    m_Hovered.clear();
}

} // namespace kindling
