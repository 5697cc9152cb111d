#pragma once

#include "platform/save/save_codec.h"
#include "platform/save/save_text.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kindling {

/// A problem found in one entry or value, with its byte offset in the file.
struct SaveProblem {
    std::string key;
    std::size_t offset = 0;
    std::string message;
    /// False for a problem that still leaves the key a value (a key given twice keeps the later one).
    bool keyLost = true;
};

/// The save file in memory: its entries in file order, each a key, a type tag and the text of its value. Values are
/// kept as text and read on demand, so a damaged value only costs its own key, and entries nobody asks for are
/// written back as they were read.
///
/// The text is {"<key>":{"__type":"<tag>","value":<value>},...} with no whitespace; the reader accepts
/// whitespace between all tokens.
class SaveDocument {
public:
    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

    struct Entry {
        std::string key;
        std::string tag;
        /// Owns the text the value views (the whole file for entries read from it).
        std::shared_ptr<const std::string> owner;
        std::string_view value;
        /// Where the value starts in the file, or kNoOffset for a value stored since.
        std::size_t offset = kNoOffset;
    };

    /// Replaces the entries with those of `text`. False when the text cannot be read as a save file at all;
    /// `fatal` then names the problem. Entries that cannot be understood are left out and listed in `problems`.
    bool Parse(std::shared_ptr<const std::string> text, SaveProblem& fatal, std::vector<SaveProblem>& problems);

    std::string Text() const;
    const std::vector<Entry>& entries() const { return m_Entries; }
    const Entry* Find(std::string_view key) const;
    /// Sets a key's value text, keeping the key's place in the file (new keys go last).
    void Set(std::string_view key, std::string tag, std::string value);
    bool Remove(std::string_view key);
    void Clear();

    /// Writes `value` as the key's new value; false (with `error`) when it cannot be written.
    template <typename T>
    bool Store(std::string_view key, const T& value, const SaveTypes& types, const SaveLimits& limits,
               std::string& error, bool& replacedText);
    /// Reads an entry's value as T; false (with the problem) when its tag names another type or its value is
    /// damaged. `out` may be partly filled then. With `Into`, a record is read into `out` as it is instead of
    /// into a new T.
    template <typename T, bool Into = false>
    static bool Read(const Entry& entry, T& out, const SaveTypes& types, const SaveLimits& limits,
                     SaveProblem& problem);

private:
    void Reindex();

    std::vector<Entry> m_Entries;
    std::unordered_map<std::string, std::size_t> m_Index;
};

template <typename T>
bool SaveDocument::Store(std::string_view key, const T& value, const SaveTypes& types, const SaveLimits& limits,
                         std::string& error, bool& replacedText) {
    if (!save_text::IsValidUtf8(key)) {
        error = "the key is not valid UTF-8, so it could never be found again";
        return false;
    }
    std::optional<std::string> tag = SaveTypeTag<T>(types);
    if (!tag) {
        error = SaveTypeName(typeid(T)) + " holds a record type without a registered serializer";
        return false;
    }
    std::string text;
    SaveWriter writer(types, text, limits.maxDepth);
    writer.WriteValue(value);
    if (!writer.ok()) {
        error = writer.error();
        return false;
    }
    replacedText = writer.replacedInvalidText();
    Set(key, std::move(*tag), std::move(text));
    return true;
}

template <typename T, bool Into>
bool SaveDocument::Read(const Entry& entry, T& out, const SaveTypes& types, const SaveLimits& limits,
                        SaveProblem& problem) {
    problem.key = entry.key;
    const std::size_t base = entry.offset == kNoOffset ? 0 : entry.offset;
    std::optional<std::string> tag = SaveTypeTag<T>(types);
    if (!tag) {
        problem.offset = base;
        problem.message = SaveTypeName(typeid(T)) + " holds a record type without a registered serializer";
        return false;
    }
    if (*tag != entry.tag) {
        problem.offset = base;
        problem.message = "its type \"" + entry.tag + "\" is not the expected \"" + *tag + "\"";
        return false;
    }
    SaveReader reader(types, entry.value, base, limits);
    if constexpr (Into && SaveRecord<T>) {
        reader.ReadRecordInto(typeid(T), &out);
    } else {
        reader.ReadValue(out);
    }
    reader.ExpectEnd();
    if (!reader.ok()) {
        problem.offset = reader.errorOffset();
        problem.message = reader.error();
        return false;
    }
    return true;
}

} // namespace kindling
