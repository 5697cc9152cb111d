#pragma once

#include "platform/data/designer_fields.h"
#include "platform/services/engine_event.h"
#include "platform/ui/selectable.h"

namespace kindling {

/// A push button: a click on it runs `onClick`, when it is active and interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, Button>& fields);
    Button() = default;

    EngineEvent<> onClick;

    /// What a click does; also for a keyboard or a test that presses it directly.
    void Press();
    void OnPointerClick(PointerEventData&) override { Press(); }
};

} // namespace kindling
