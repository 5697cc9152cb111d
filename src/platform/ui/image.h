#pragma once

#include "platform/data/designer_fields.h"
#include "platform/data/enum_name.h"
#include "platform/ui/graphic.h"

#include <span>
#include <string>

namespace kindling {

/// A picture element: a sprite by name (empty: none), and for filled images the shown fraction 0..1 (a vitals
/// bar).
class Image : public Graphic {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, Image>& fields);
    enum class Type { Simple, Sliced, Tiled, Filled };

    const std::string& sprite() const { return m_Sprite; }
    void SetSprite(std::string sprite) { m_Sprite = std::move(sprite); }
    Type type() const { return m_Type; }
    void SetType(Type type) { m_Type = type; }
    float fillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount) {
        m_FillAmount = amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f; // NaN lands on 0
    }

private:
    std::string m_Sprite;
    Type m_Type = Type::Simple;
    float m_FillAmount = 1.0f;
};

inline std::span<const EnumName> EnumNamesOf(Image::Type) {
    static constexpr EnumName kNames[] = {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}};
    return kNames;
}

} // namespace kindling
