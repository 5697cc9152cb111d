#pragma once

#include "platform/data/enum_name.h"
#include "platform/math/color.h"

#include <span>
#include <string>

namespace kindling {

/// How a material's surface is drawn: solid, or blended by its colour's alpha after every solid surface.
enum class RenderMode { Opaque, Transparent };
std::span<const EnumName> EnumNamesOf(RenderMode);

/// The look of one surface of a renderer: a colour with alpha, an optional texture (a name of the data's texture
/// assets) and a render mode. Materials are values: a renderer's materials are its own, and changing one (a
/// building preview's colour) changes nothing else. `name` is the shared material's name in the render tables it
/// was taken from, empty for one written in place.
struct Material {
    std::string name;
    Color color = Color::white();
    std::string texture;
    RenderMode renderMode = RenderMode::Opaque;

    bool transparent() const { return renderMode == RenderMode::Transparent; }
    bool operator==(const Material&) const = default;
};

} // namespace kindling
