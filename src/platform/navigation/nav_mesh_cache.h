#pragma once

#include "platform/navigation/nav_tile_bake.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

/// The file of baked tiles kept for one scene between runs, so that a later load bakes only the tiles whose input
/// changed. One file per scene, named after the scene; inside, the scene and the build settings it was baked with,
/// the grid, and every tile with the digest of its input. A new layout or new settings replace the file.
///
/// The file is outside input: the library trusts tile contents, so Read checks every tile against its data before
/// anything reaches the library.
struct NavMeshCache {
    struct Contents {
        uint64_t scene = 0;
        uint64_t settings = 0;
        NavTileGrid grid;
        /// The tiles that had input, in no particular order; a tile whose input baked to nothing has no data.
        std::vector<std::shared_ptr<const NavTile>> tiles;
    };

    /// The digest that keys a scene by its name.
    static uint64_t SceneKey(std::string_view scene);
    /// The file name of a scene's cache (from its key: a scene name never becomes part of a path).
    static std::string FileName(std::string_view scene);
    /// The file's bytes for `contents`.
    static std::string Write(const Contents& contents);
    /// The file's bytes for a body: the frame (magic, format and the body's digest) in front of it.
    static std::string Framed(std::string_view body);
    /// Reads a file's bytes. False, with `problem` said, when they are damaged or crafted: a frame or digest that
    /// does not match, a grid no bake makes, a tile outside the grid or twice, or a tile ValidTile refuses.
    static bool Read(std::string_view bytes, Contents& contents, std::string& problem);
    /// Whether `data` is a tile of this engine's bake that the library can take at (x, z) of `grid` without
    /// reading or writing outside it: its header, every count and section size against the data's size, and every
    /// vertex, neighbour, detail and tree index inside the tile. False with `problem` said.
    static bool ValidTile(const unsigned char* data, size_t size, const NavTileGrid& grid, int x, int z,
                          std::string& problem);
    /// Writes the file at `path` whole or not at all (a temporary file renamed over it).
    static bool Save(const std::string& path, const Contents& contents);
};

} // namespace kindling
