#pragma once

#include "platform/animation/animator_controller.h"
#include "platform/data/field_codec.h"

namespace kindling {

/// An animator controller as a designer field: its name in the animation tables (data/animation/), or null for
/// none. The tables load before any template or scene, so an unknown name is an error at its place.
template <>
struct FieldCodec<AnimatorControllerPtr> {
    static std::string TypeName() { return "AnimatorController"; }
    static void Read(const nlohmann::json& value, AnimatorControllerPtr& out, FieldReadContext& context,
                     const DataPlace& place);
    static nlohmann::ordered_json Write(const AnimatorControllerPtr& controller) {
        return controller ? nlohmann::ordered_json(controller->name) : nlohmann::ordered_json(nullptr);
    }
};

} // namespace kindling
