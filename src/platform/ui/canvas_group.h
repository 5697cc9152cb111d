#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"

namespace kindling {

/// Fades and locks a whole subtree: its alpha multiplies the elements' own, and with `interactable` or
/// `blocksRaycasts` off no element below takes input or is found by the pointer. `ignoreParentGroups` stops
/// the groups above from having a say.
class CanvasGroup : public Component {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, CanvasGroup>& fields);
    float alpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }
    bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { m_IgnoreParentGroups = ignore; }

    /// The product of the alphas of the enabled groups on the object and above it.
    static float EffectiveAlpha(const GameObject& object);
    /// False when an enabled group on the object or above it is not interactable.
    static bool AllowsInteraction(const GameObject& object);
    /// False when an enabled group on the object or above it does not block raycasts.
    static bool AllowsRaycasts(const GameObject& object);

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

} // namespace kindling
