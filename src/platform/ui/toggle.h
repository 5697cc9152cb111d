#pragma once

#include "platform/data/designer_fields.h"
#include "platform/services/engine_event.h"
#include "platform/ui/selectable.h"

namespace kindling {

/// An on/off switch: a click flips it. The check mark graphic is shown exactly while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, Toggle>& fields);
    Toggle() = default;

    bool isOn() const { return m_IsOn; }
    /// Runs `onValueChanged` when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return m_Graphic.get(); }
    void SetGraphic(Graphic* graphic);

    EngineEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData&) override;

private:
    void ShowGraphic();

    bool m_IsOn = false;
    Ref<Graphic> m_Graphic;
};

} // namespace kindling
