#pragma once

#include "platform/data/designer_fields.h"
#include "platform/data/enum_name.h"
#include "platform/engine/component.h"
#include "platform/math/color.h"

#include <span>

namespace kindling {

enum class LightType { Spot, Directional, Point };
std::span<const EnumName> EnumNamesOf(LightType);

/// A lamp. A directional light shines along its object's forward axis everywhere; a point light all round from
/// its position, fading to nothing at its range; a spot light likewise within a cone of `spotAngle` degrees round
/// its forward axis. It lights the scene while enabled on an active object.
class Light : public Component {
public:
    /// Designer fields (registered by RegisterRenderComponents).
    static void DescribeFields(FieldList<Component, Light>& fields);

    LightType type() const { return m_Type; }
    void SetType(LightType type) { m_Type = type; }
    Color color() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    /// 0 or more.
    float intensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    /// Metres, 0 or more; directional lights have none.
    float range() const { return m_Range; }
    void SetRange(float range);
    /// Degrees, 1..179.
    float spotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float degrees);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType m_Type = LightType::Point;
    Color m_Color = Color::white();
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
};

} // namespace kindling
