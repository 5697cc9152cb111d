/*
 * Presents one technology node as a button. Start writes the name and hooks the click, which goes
 * out as the Selected message; the research screen listens to it and calls Set on each redraw.
 * State and tint therefore stay as they were until the next Set.
 */
#include "research/technology_button.h"

#include "platform/data/field_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "research/technology.h"

namespace kindling {

std::span<const EnumName> EnumNamesOf(TechnologyButton::ButtonState) {
    static constexpr EnumName kNames[] = {{"Locked", 1}, {"Open", 2}, {"Researched", 3}};
    return kNames;
}

void TechnologyButton::Start() {
    if (Text* label = m_TechnologyNameText.get(); label && m_Technology) {
        label->SetText(m_Technology->TechName());
    }
    if (Button* button = GetComponent<Button>()) {
        button->onClick.AddListener(*this, [this] { Clicked(); });
    }
}

void TechnologyButton::Set() {
    // The type is qualified because the class has a member function called Technology that hides
    // the plain name.
    const kindling::Technology* node = m_Technology.get();
    if (!node) {
        SetLocked();
    } else if (node->IsResearched()) {
        SetResearched();
    } else if (node->IsPrevTechResearched()) {
        SetOpen();
    } else {
        SetLocked();
    }
}

void TechnologyButton::SetLocked() {
    m_ButtonState = ButtonState::Locked;
    Tint(m_LockedColor);
}

void TechnologyButton::SetOpen() {
    m_ButtonState = ButtonState::Open;
    Tint(m_OpenColor);
}

void TechnologyButton::SetResearched() {
    m_ButtonState = ButtonState::Researched;
    Tint(m_ResearchedColor);
}

void TechnologyButton::Clicked() {
    Selected.Send(Ref<TechnologyButton>(this));
}

void TechnologyButton::Tint(Color color) {
    // Without an image only the colour is skipped; the caller has already stored the new state.
    if (Image* image = m_TheButtonImage.get()) {
        image->SetColor(color);
    }
}

} // namespace kindling
