#pragma once

#include "platform/engine/engine_system.h"

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kindling {

/// Stored preferences: int, float and string values by key, kept in "prefs.json" in the user's configuration
/// folder (the engine's prefsFolder setting). Every change is written through at once, atomically, so values
/// survive a restart of the program. A key holds one kind of value; asking for another kind gives the default.
/// The file is read at the first use, so an engine that never asks reads nothing.
class Preferences : public EngineSystem {
public:
    static constexpr const char* kFileName = "prefs.json";

    explicit Preferences(Engine& engine);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// The file the values live in.
    const std::string& path() const { return m_Path; }

private:
    using Stored = std::variant<int, float, std::string>;
    using Table = std::map<std::string, Stored, std::less<>>;
    /// The values, read from the file at the first call.
    Table& Values() const;
    void Load() const;
    void Save() const;

    std::string m_Path;
    mutable bool m_Loaded = false;
    mutable Table m_Values;
};

/// Static calls on the current engine's preferences, for code that holds no engine.
struct PlayerPrefs {
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

} // namespace kindling
