#pragma once

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/save/save_codec.h"

#include <cstdint>
#include <optional>

namespace kindling {

class Transform;

/// The save file's record of an engine transform, in this member order: "__id" (the transform's reference
/// identifier), "goID" (its game object's), "parent" (the parent transform's identifier, null for a root),
/// "localPosition", "localRotation", "localScale". Identifiers are the engine's serials, which name objects only
/// within one run; a load uses the pose.
struct TransformRecord {
    uint64_t id = 0;
    uint64_t goID = 0;
    std::optional<uint64_t> parent;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();

    static TransformRecord Of(const Transform& transform);
    /// Sets the transform's local pose to the record's.
    void ApplyTo(Transform& transform) const;
};

template <>
struct SaveCodec<TransformRecord> {
    static void Write(SaveWriter& writer, const TransformRecord& record);
    static void Read(SaveReader& reader, TransformRecord& record);
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "Transform";
        return true;
    }
};

} // namespace kindling
