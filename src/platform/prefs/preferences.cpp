/*
 * Holds typed values by key in memory and mirrors them in a JSON file. Readers and writers alike
 * reach the table through Values(), which reads the file once, on the first call. The setters and
 * DeleteAll change the table and then call Save, which rewrites the whole file, so many changes in
 * a row cost as many full writes. Read and write failures are logged or passed over without an
 * exception or a return value, and the table in memory stays in use. The static PlayerPrefs calls
 * forward to the current engine's Preferences.
 */
#include "platform/prefs/preferences.h"

#include "platform/engine/engine.h"
#include "platform/engine/user_folders.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace kindling {

namespace {

// Expects an integer value. The parser keeps non-negative numbers as unsigned, and reading a huge
// one as int64_t would wrap, so these are compared unsigned: 3000000000 is over 2147483647 and is
// refused.
bool FitsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    }
    const int64_t number = value.get<int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// 1e39 is finite as a double but past the largest float, about 3.4e38, so it is refused.
bool FitsFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

} // namespace

// Only works out the path, from the settings as they stand now; the file is not opened here.
Preferences::Preferences(Engine& engine) {
    const std::string& folder = engine.settings().prefsFolder;
    m_Path = (std::filesystem::path(folder.empty() ? UserFolders::DefaultConfigFolder() : folder) / kFileName).string();
}

Preferences::Table& Preferences::Values() const {
    if (!m_Loaded) {
        // Set before the load, so a missing or damaged file is tried once and not again at each
        // access.
        m_Loaded = true;
        Load();
    }
    return m_Values;
}

void Preferences::Load() const {
    std::ifstream in(m_Path, std::ios::binary);
    if (!in) {
        return; // first run: everything at its default
    }
    // With exceptions off, a syntax error comes back as a discarded value, tested below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("Preferences file \"" + m_Path + "\" is damaged; starting from the defaults.");
        return;
    }
    for (const auto& [key, entry] : doc.items()) {
        const auto type = entry.find("type");
        const auto value = entry.find("value");
        // The order matters: the iterators are compared with end() before type is dereferenced.
        if (!entry.is_object() || type == entry.end() || value == entry.end() || !type->is_string()) {
            Log::Warning("Preferences file \"" + m_Path + "\": entry \"" + key + "\" is not understood; ignored.");
            continue;
        }
        const std::string kind = type->get<std::string>();
        // A number the type cannot hold (an int past its range, a float past the largest float) would come back
        // wrapped or infinite: such an entry is damaged like any other.
        if (kind == "int" && value->is_number_integer() && FitsInt(*value)) {
            m_Values[key] = value->get<int>();
        } else if (kind == "float" && value->is_number() && FitsFloat(value->get<double>())) {
            // Whole numbers pass too, so a hand-written 2 is accepted for a float.
            m_Values[key] = value->get<float>();
        } else if (kind == "string" && value->is_string()) {
            m_Values[key] = value->get<std::string>();
        } else {
            Log::Warning("Preferences file \"" + m_Path + "\": entry \"" + key + "\" is not understood; ignored.");
        }
    }
}

void Preferences::Save() const {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    // Going through Values() loads the file before it is replaced; otherwise a set as the very
    // first call would wipe the stored entries.
    for (const auto& [key, value] : Values()) {
        if (const int* i = std::get_if<int>(&value)) {
            doc[key] = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            // JSON has no NaN or infinity, and Load would refuse the null written in their place.
            // The file gets 0, while the table keeps the original value until the next start.
            doc[key] = {{"type", "float"}, {"value", std::isfinite(*f) ? *f : 0.0f}};
        } else {
            doc[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        }
    }
    const std::filesystem::path path(m_Path);
    if (!UserFolders::Ensure(path.parent_path().string())) {
        return;
    }
    // Written beside the target and then renamed over it, so a failed write leaves the old file
    // whole.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // Invalid UTF-8 in a string is replaced in the file; the default handler would throw.
        out << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        if (!out.flush()) {
            Log::Error("Cannot write the preferences file \"" + temporary.string() + "\".");
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        Log::Error("Cannot replace the preferences file \"" + m_Path + "\": " + error.message());
    }
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto it = Values().find(key);
    // A key of another kind yields null here, so GetInt on a stored float 2.0 returns the default
    // and converts nothing.
    const int* value = it == Values().end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = Values().find(key);
    const float* value = it == Values().end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string defaultValue) const {
    const auto it = Values().find(key);
    const std::string* value = it == Values().end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) {
    // Assigning to the variant also changes the key's kind, so a former string becomes an int.
    Values()[std::string(key)] = value;
    Save();
}

void Preferences::SetFloat(std::string_view key, float value) {
    Values()[std::string(key)] = value;
    Save();
}

void Preferences::SetString(std::string_view key, std::string value) {
    Values()[std::string(key)] = std::move(value);
    Save();
}

bool Preferences::HasKey(std::string_view key) const {
    return Values().find(key) != Values().end();
}

// An absent key causes no write.
void Preferences::DeleteKey(std::string_view key) {
    const auto it = Values().find(key);
    if (it != Values().end()) {
        Values().erase(it);
        Save();
    }
}

void Preferences::DeleteAll() {
    // The file remains, holding an empty object.
    Values().clear();
    Save();
}

namespace {
// Looked up at each call, so the static calls follow whichever engine is current.
Preferences& Prefs() {
    return Engine::Current().System<Preferences>();
}
} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Prefs().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Prefs().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string defaultValue) {
    return Prefs().GetString(key, std::move(defaultValue));
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Prefs().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Prefs().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string value) {
    Prefs().SetString(key, std::move(value));
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Prefs().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Prefs().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Prefs().DeleteAll();
}

} // namespace kindling
