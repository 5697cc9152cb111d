#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kindling {

/// The 32 named layers of an engine; unnamed layers have the empty name.
class LayerTable {
public:
    static constexpr int kCount = 32;
    LayerTable();

    /// The layer's index, or -1 when no layer has the name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    /// Names a layer; false for an index out of range.
    bool SetName(int layer, std::string name);

private:
    std::array<std::string, kCount> m_Names;
};

/// A set of layers as bits.
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}   // NOLINT: a mask is its bits; any number is a mask
    constexpr operator uint32_t() const { return value; } // NOLINT

    static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Nothing() { return {0u}; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0; }

    /// Names resolved in the current engine's layer table; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

} // namespace kindling
