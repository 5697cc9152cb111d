/*
 * Gathers one table of texts per language from a folder's JSON files and looks keys up in the
 * current one. Load passes each file that parses to AddDocument, which validates it and appends a
 * table. Until SetCurrentLanguage succeeds, each added table causes the current language to be
 * picked again, with English preferred; after that the explicit choice stays.
 */
#include "platform/localisation/localisation.h"

#include "platform/data/data_folder.h"
#include "platform/data/field_codec.h"

namespace kindling {

void Localisation::Load(const DataFolder& folder, DataErrors& errors) {
    for (const std::string& file : folder.List(kFolder, ".json")) {
        if (const auto document = folder.ReadJson(file, errors)) {
            AddDocument(*document, DataFolder::DisplayName(file), errors);
        }
    }
}

void Localisation::AddDocument(const nlohmann::json& document, const std::string& file, DataErrors& errors) {
    const DataPlace place(file);
    if (!document.is_object()) {
        errors.Add(place, "expected an object with a \"language\" and its \"terms\"");
        return;
    }
    // An unknown key is reported but does not stop the table from being added.
    for (const auto& [key, value] : document.items()) {
        if (key != "language" && key != "terms") {
            errors.Add(place.Field(key), "unknown key \"" + key + "\"");
        }
    }
    const auto language = document.find("language");
    if (language == document.end() || !language->is_string() || language->get<std::string>().empty()) {
        errors.Add(place, "a table needs a \"language\"");
        return;
    }
    const std::string name = language->get<std::string>();
    // The first table for a language wins; a later one is dropped whole, not merged.
    if (HasLanguage(name)) {
        errors.Add(place.Field("language"), "a second table for \"" + name + "\"");
        return;
    }
    const auto terms = document.find("terms");
    if (terms == document.end() || !terms->is_object()) {
        errors.Add(place.Field("terms"), "expected an object of terms");
        return;
    }
    // Each table has its own heap allocation, so m_CurrentTable stays valid when m_Tables grows
    // and moves its pointers.
    auto table = std::make_unique<Table>();
    table->language = name;
    for (const auto& [key, text] : terms->items()) {
        if (!text.is_string()) {
            errors.Add(place.Field("terms").Field(key), "expected a text, not " + DescribeJsonValue(text));
            continue;
        }
        table->terms.emplace(key, text.get<std::string>());
    }
    m_Tables.push_back(std::move(table));
    // With files for Danish, English and French added in that order, the current language goes
    // from Danish to English and stays English.
    if (!m_Chosen) {
        const Table* chosen = FindTable(kDefaultLanguage);
        m_CurrentTable = chosen ? chosen : m_Tables.front().get();
        m_Current = m_CurrentTable->language;
    }
}

const Localisation::Table* Localisation::FindTable(std::string_view language) const {
    for (const auto& table : m_Tables) {
        if (table->language == language) {
            return table.get();
        }
    }
    return nullptr;
}

bool Localisation::HasLanguage(std::string_view language) const {
    return FindTable(language) != nullptr;
}

// A failed call leaves m_Chosen as it was, so tables added later can still change the default
// pick.
bool Localisation::SetCurrentLanguage(std::string_view language) {
    const Table* table = FindTable(language);
    if (!table) {
        return false;
    }
    m_CurrentTable = table;
    m_Current = table->language;
    m_Chosen = true;
    return true;
}

std::vector<std::string> Localisation::languages() const {
    std::vector<std::string> names;
    for (const auto& table : m_Tables) {
        names.push_back(table->language);
    }
    return names;
}

const std::string& Localisation::Translate(std::string_view key) const {
    // Static because the result is returned by reference and must outlive the call.
    static const std::string kNone;
    if (!m_CurrentTable) {
        return kNone;
    }
    // The map's transparent comparator lets find take the string_view without building a string.
    const auto it = m_CurrentTable->terms.find(key);
    return it == m_CurrentTable->terms.end() ? kNone : it->second;
}

} // namespace kindling
