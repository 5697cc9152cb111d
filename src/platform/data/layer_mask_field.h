#pragma once

#include "platform/data/field_codec.h"
#include "platform/engine/layers.h"

namespace kindling {

/// A layer mask as a designer field: a list of layer names (["Default", "Ground"]), or the mask's bits as a whole
/// number. An unknown name is an error at its place; a mask is written back as its names.
template <>
struct FieldCodec<LayerMask> {
    static std::string TypeName() { return "LayerMask"; }
    static void Read(const nlohmann::json& value, LayerMask& out, FieldReadContext& context, const DataPlace& place);
    static nlohmann::ordered_json Write(const LayerMask& mask);
};

} // namespace kindling
