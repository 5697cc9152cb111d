/*
 * Stores an element's layout wishes as plain values: the setters neither clamp nor compare them,
 * so a minimum may exceed its preferred size, and no setter here triggers a new layout.
 */
#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"

namespace kindling {

/// The preferred, minimum and flexible sizes an element asks of its layout; -1 leaves one unset.
class LayoutElement : public Component {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, LayoutElement>& fields);
    bool ignoreLayout() const { return m_IgnoreLayout; }
    // Changes the flag alone; the sizes keep their values and apply again unchanged once it is
    // cleared.
    void SetIgnoreLayout(bool ignore) { m_IgnoreLayout = ignore; }
    float minWidth() const { return m_MinWidth; }
    void SetMinWidth(float v) { m_MinWidth = v; }
    float minHeight() const { return m_MinHeight; }
    void SetMinHeight(float v) { m_MinHeight = v; }
    float preferredWidth() const { return m_PreferredWidth; }
    void SetPreferredWidth(float v) { m_PreferredWidth = v; }
    float preferredHeight() const { return m_PreferredHeight; }
    void SetPreferredHeight(float v) { m_PreferredHeight = v; }
    float flexibleWidth() const { return m_FlexibleWidth; }
    void SetFlexibleWidth(float v) { m_FlexibleWidth = v; }
    float flexibleHeight() const { return m_FlexibleHeight; }
    void SetFlexibleHeight(float v) { m_FlexibleHeight = v; }

private:
    bool m_IgnoreLayout = false;
    // Zero is a real request, distinct from the unset -1, so code reading these sizes has to tell
    // the two apart.
    float m_MinWidth = -1.0f;
    float m_MinHeight = -1.0f;
    float m_PreferredWidth = -1.0f;
    float m_PreferredHeight = -1.0f;
    float m_FlexibleWidth = -1.0f;
    float m_FlexibleHeight = -1.0f;
};

} // namespace kindling
