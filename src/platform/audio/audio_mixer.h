#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kindling {

/// A mixer with named exposed parameters in decibels ("SFXVol", "MusicVol"). Only parameters the mixer exposes can
/// be read or set: a name it does not expose is refused, so a misspelt one is caught where it is used.
class AudioMixer {
public:
    /// The quietest level a parameter holds: silence. Lower values, -inf and NaN are held here.
    static constexpr float kMinDecibels = -80.0f;

    explicit AudioMixer(std::string name) : m_Name(std::move(name)) {}

    const std::string& name() const { return m_Name; }

    /// Makes a parameter settable, with its starting value.
    void Expose(std::string parameter, float decibels = 0.0f) {
        m_Parameters[std::move(parameter)] = HeldDecibels(decibels);
    }
    bool IsExposed(std::string_view parameter) const { return m_Parameters.find(parameter) != m_Parameters.end(); }

    /// False (and nothing set) when the parameter is not exposed; a value below kMinDecibels, -inf or NaN is held at
    /// kMinDecibels.
    bool SetFloat(std::string_view parameter, float decibels);
    /// False (and `decibels` untouched) when the parameter is not exposed.
    bool GetFloat(std::string_view parameter, float& decibels) const;

    const std::map<std::string, float, std::less<>>& parameters() const { return m_Parameters; }

    /// The level a parameter holds for `decibels`.
    static float HeldDecibels(float decibels);

private:
    std::string m_Name;
    std::map<std::string, float, std::less<>> m_Parameters;
};

} // namespace kindling
