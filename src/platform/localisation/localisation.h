#pragma once

#include "platform/data/data_errors.h"
#include "platform/engine/engine_system.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class DataFolder;
class Engine;

/// The game's texts by language: data/localisation/<any>.json holds {"language": "English", "terms": {"<key>":
/// "<text>", ...}}, one file a language. Translating a key gives the current language's text, or the empty text
/// when it has none.
class Localisation : public EngineSystem {
public:
    static constexpr const char* kFolder = "localisation";
    static constexpr const char* kDefaultLanguage = "English";

    explicit Localisation(Engine&) {}

    void Load(const DataFolder& folder, DataErrors& errors);
    /// Adds one parsed table.
    void AddDocument(const nlohmann::json& document, const std::string& file, DataErrors& errors);

    bool HasLanguage(std::string_view language) const;
    /// Makes the language current; false (nothing changes) when there is no table for it.
    bool SetCurrentLanguage(std::string_view language);
    /// The current language: the one last set, else English when there is a table for it, else the first table's;
    /// English while there are no tables at all.
    const std::string& currentLanguage() const { return m_Current; }
    /// Every language with a table, in file order.
    std::vector<std::string> languages() const;

    /// The current language's text for the key; empty when there is none.
    const std::string& Translate(std::string_view key) const;

private:
    struct Table {
        std::string language;
        std::map<std::string, std::string, std::less<>> terms;
    };
    const Table* FindTable(std::string_view language) const;

    std::vector<std::unique_ptr<Table>> m_Tables;
    std::string m_Current = kDefaultLanguage;
    const Table* m_CurrentTable = nullptr;
    bool m_Chosen = false;
};

} // namespace kindling
