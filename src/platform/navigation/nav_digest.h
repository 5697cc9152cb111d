#pragma once

#include <cstddef>
#include <cstdint>

namespace kindling {

/// FNV-1a over raw bytes: stable across runs on one platform, which is all the local bake cache needs.
inline uint64_t NavDigest(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

} // namespace kindling
