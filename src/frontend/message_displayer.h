#pragma once

#include "events/mono_singleton.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/math/color.h"

#include <string>

namespace kindling {

class CanvasGroup;

/// The HUD's list of short notices: each push copies the line template beside it, and each line fades out on its
/// own routine in real time, so lines fade while the game is paused too.
class MessageDisplayer : public MonoSingleton<MessageDisplayer> {
public:
    Ref<GameObject> m_MessageTemplate;
    Color m_BaseMessageColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    float m_FadeDelay = 3.0f;
    float m_FadeSpeed = 0.3f;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_MessageTemplate", &MessageDisplayer::m_MessageTemplate)
            .Field("m_BaseMessageColor", &MessageDisplayer::m_BaseMessageColor)
            .Field("m_FadeDelay", &MessageDisplayer::m_FadeDelay)
            .Field("m_FadeSpeed", &MessageDisplayer::m_FadeSpeed);
    }

    /// Hides the template.
    void Start() override;

    /// Shows one line; a colour of (0, 0, 0, 0) means the base colour. The colour's alpha is the line's opacity.
    void PushMessage(const std::string& message, Color color, float lineHeight);

private:
    Routine C_FadeLine(Ref<CanvasGroup> group);
};

} // namespace kindling
