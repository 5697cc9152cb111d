#pragma once

#include <memory>
#include <string>

namespace kindling {

/// A sound asset: its name and length in seconds at pitch 1. Clips are shared and never change once loaded.
class AudioClip {
public:
    AudioClip(std::string name, float length) : m_Name(std::move(name)), m_Length(length) {}

    const std::string& name() const { return m_Name; }
    float length() const { return m_Length; }

private:
    std::string m_Name;
    float m_Length;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace kindling
