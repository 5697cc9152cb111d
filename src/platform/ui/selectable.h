#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

namespace kindling {

/// The base of the elements a player operates (buttons, toggles, sliders): interactable or not, hovered,
/// pressed and selected as the pointer goes. A press selects it in the event system when it is interactable.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    /// Interactable itself and not locked by a canvas group above it.
    bool IsInteractable() const;
    /// The graphic that shows the element's state (its background, usually).
    Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void SetTargetGraphic(Graphic* graphic) { m_TargetGraphic = graphic; }

    bool isPointerInside() const { return m_PointerInside; }
    bool isPointerDown() const { return m_PointerDown; }
    bool hasSelection() const { return m_HasSelection; }
    /// Makes it the event system's selected element.
    void Select();

    void OnPointerEnter(PointerEventData&) override { m_PointerInside = true; }
    void OnPointerExit(PointerEventData&) override { m_PointerInside = false; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData&) override { m_PointerDown = false; }
    void OnSelect() override { m_HasSelection = true; }
    void OnDeselect() override { m_HasSelection = false; }
    void OnDisable() override;

protected:
    /// The designer fields every selectable shares, stated by the derived types' DescribeFields.
    template <typename T>
    static void DescribeBaseFields(FieldList<Component, T>& f) {
        f.Field("m_Interactable", &Selectable::m_Interactable).Field("m_TargetGraphic", &Selectable::m_TargetGraphic);
    }

private:
    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    bool m_PointerInside = false;
    bool m_PointerDown = false;
    bool m_HasSelection = false;
};

} // namespace kindling
