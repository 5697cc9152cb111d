#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/data/field_codec.h"

namespace kindling {

/// An audio clip as a designer field: the clip's name in the audio tables (data/audio/), or null for none. The
/// tables load before any template or scene, so an unknown name is an error at its place.
template <>
struct FieldCodec<AudioClipPtr> {
    static std::string TypeName() { return "AudioClip"; }
    static void Read(const nlohmann::json& value, AudioClipPtr& out, FieldReadContext& context, const DataPlace& place);
    static nlohmann::ordered_json Write(const AudioClipPtr& clip) {
        return clip ? nlohmann::ordered_json(clip->name()) : nlohmann::ordered_json(nullptr);
    }
};

} // namespace kindling
