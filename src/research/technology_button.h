#pragma once

#include "events/message.h"
#include "platform/data/designer_fields.h"
#include "platform/data/enum_name.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <span>

namespace kindling {

class Image;
class Technology;
class Text;

/// The button of one technology node, tinted by its state as of the last refresh of the research screen.
class TechnologyButton : public Component {
public:
    enum class ButtonState : int { Locked = 1, Open = 2, Researched = 3 };

    Message<Ref<TechnologyButton>> Selected;

    Ref<kindling::Technology> m_Technology;
    Color m_LockedColor{0.35f, 0.35f, 0.35f, 1.0f};
    Color m_OpenColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_ResearchedColor{0.3f, 0.85f, 0.3f, 1.0f};
    Ref<Text> m_TechnologyNameText;
    Ref<Image> m_TheButtonImage;
    ButtonState m_ButtonState = ButtonState::Locked;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Technology", &TechnologyButton::m_Technology)
            .Field("m_LockedColor", &TechnologyButton::m_LockedColor)
            .Field("m_OpenColor", &TechnologyButton::m_OpenColor)
            .Field("m_ResearchedColor", &TechnologyButton::m_ResearchedColor)
            .Field("m_TechnologyNameText", &TechnologyButton::m_TechnologyNameText)
            .Field("m_TheButtonImage", &TechnologyButton::m_TheButtonImage);
    }

    kindling::Technology* Technology() const { return m_Technology.get(); }
    ButtonState State() const { return m_ButtonState; }

    /// Shows the node's name and binds the click of a button on this object to Clicked.
    void Start() override;

    /// Researched, else open at level 1 or with the level below researched, else locked.
    void Set();
    void SetLocked();
    void SetOpen();
    void SetResearched();
    void Clicked();

private:
    void Tint(Color color);
};

std::span<const EnumName> EnumNamesOf(TechnologyButton::ButtonState);

} // namespace kindling
