#pragma once

#include "platform/save/save_codec.h"

#include <string>

namespace kindling {

/// A reference to a shipped asset (a sound, a sprite...) in the save file: the asset's name, or null for none.
/// The name is resolved against the designer data when loaded, never used as a path.
struct AssetReference {
    std::string name;

    bool empty() const { return name.empty(); }
    bool operator==(const AssetReference&) const = default;
};

template <>
struct SaveCodec<AssetReference> {
    static void Write(SaveWriter& writer, const AssetReference& value) {
        if (value.empty()) {
            writer.WriteNull();
        } else {
            writer.WriteString(value.name);
        }
    }
    static void Read(SaveReader& reader, AssetReference& value) { reader.ReadString(value.name); }
    static bool Tag(const SaveTypes&, std::string& out) {
        out += "AssetReference";
        return true;
    }
};

} // namespace kindling
