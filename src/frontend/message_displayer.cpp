/*
 * Gives each pushed message its own copy of a template line, then fades and destroys that copy.
 * PushMessage does all the set-up at once; afterwards C_FadeLine works only on the line's
 * CanvasGroup, whose alpha is the sole record of how far the fade has come.
 */
#include "frontend/message_displayer.h"

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/text.h"

#include <limits>

namespace kindling {

void MessageDisplayer::Start() {
    if (GameObject* line = m_MessageTemplate.get()) {
        line->SetActive(false);
    }
}

void MessageDisplayer::PushMessage(const std::string& message, Color color, float lineHeight) {
    if (color == Color::clear()) {
        color = m_BaseMessageColor;
    }
    GameObject* line = m_MessageTemplate.get();
    if (!line) {
        return;
    }
    Engine& engine = Engine::Current();
    GameObject& copy = engine.Instantiate(*line, line->transform().parent());
    // Start deactivates the template, so the copy has to be switched on before it can show.
    copy.SetActive(true);
    copy.transform().SetAsLastSibling();
    Text* text = copy.GetComponentInChildren<Text>();
    CanvasGroup* group = copy.GetComponent<CanvasGroup>();
    if (!text || !group) {
        return;
    }
    text->SetText(message);
    // The text stays opaque because the requested alpha goes to the group; applied to both, an
    // alpha of 0.5 would show as 0.25.
    text->SetColor(Color(color.r, color.g, color.b, 1.0f));
    if (LayoutElement* layout = copy.GetComponent<LayoutElement>()) {
        layout->SetPreferredHeight(lineHeight);
    }
    group->SetAlpha(color.a);
    StartCoroutine(C_FadeLine(Ref<CanvasGroup>(group)));
}

Routine MessageDisplayer::C_FadeLine(Ref<CanvasGroup> group) {
    co_await WaitForSecondsRealtime{m_FadeDelay};
    // The reference is resolved again each frame, so the routine simply ends if the line is gone.
    while (CanvasGroup* line = group.get()) {
        // At the default speed of 0.3 a line starting at alpha 1 takes about 3.3 seconds to fade,
        // after the 3 second delay.
        line->SetAlpha(line->alpha() - m_FadeSpeed * Engine::Current().time().unscaledDeltaTime());
        if (line->alpha() <= std::numeric_limits<float>::denorm_min()) {
            Engine::Current().Destroy(line->gameObject());
            co_return;
        }
        co_await NextFrame{};
    }
}

} // namespace kindling
