/*
 * Reads a save file's text into a list of keyed entries, lets callers look up, replace and remove
 * them, and writes the list back as text. Parsing checks only the frame around the values and
 * keeps each value as a view into a shared buffer, so decoding waits until a value is asked for. A
 * name-to-position index accompanies the list, and every change has to keep the two in step.
 * Damage to the frame discards the whole document, while a malformed entry costs only its own key.
 */
#include "platform/save/save_document.h"

#include "platform/save/save_text.h"

namespace kindling {

namespace {

// A cursor over the file for the entries' frame; the values inside are only delimited here.
struct Scan {
    std::string_view text;
    std::size_t pos = 0;

    // Stops on the next token without consuming it, so repeated calls are harmless and callers
    // step over the character with ++pos.
    char Next() {
        pos = save_text::SkipWhitespace(text, pos);
        return pos < text.size() ? text[pos] : '\0';
    }
    // Compares the position instead of testing for '\0', since Next would return the same
    // character for a zero byte inside the text.
    bool AtEnd() {
        Next();
        return pos >= text.size();
    }
};

} // namespace

bool SaveDocument::Parse(std::shared_ptr<const std::string> text, SaveProblem& fatal,
                         std::vector<SaveProblem>& problems) {
    Clear();
    Scan scan{*text};
    const char* error = nullptr;
    // Takes the offset from wherever the scan stopped and empties the document, so a failed parse
    // never leaves the first few entries behind.
    const auto fail = [&](const char* message) {
        fatal.offset = scan.pos;
        fatal.message = message;
        Clear();
        return false;
    };
    if (scan.Next() != '{') {
        return fail(scan.AtEnd() ? "the file is empty" : "the file does not start with '{'");
    }
    ++scan.pos;
    for (std::size_t i = 0;; ++i) {
        if (scan.AtEnd()) {
            return fail("the file ends before its closing brace");
        }
        if (scan.Next() == '}') {
            ++scan.pos;
            break;
        }
        // i also counts entries that were dropped, so a comma is still required after one; the
        // size of m_Entries would not tell that.
        if (i > 0) {
            if (scan.Next() != ',') {
                return fail("expected ',' or '}' between entries");
            }
            ++scan.pos;
            scan.Next();
        }
        std::string key;
        if (!save_text::DecodeString(scan.text, scan.pos, key, error)) {
            return fail(error);
        }
        if (scan.Next() != ':') {
            return fail("expected ':' after a key");
        }
        ++scan.pos;
        const std::size_t entryStart = save_text::SkipWhitespace(scan.text, scan.pos);
        scan.pos = entryStart;
        // A value that is no record is still stepped over, so later entries can be read. In
        // {"a":5,"b":{...}} key a is reported at offset 5 and the scan goes on at the comma.
        if (scan.Next() != '{') {
            if (!save_text::DelimitValue(scan.text, scan.pos, error)) {
                return fail(error);
            }
            problems.push_back({key, entryStart, "the entry is not a record of \"__type\" and \"value\""});
            continue;
        }
        ++scan.pos;
        std::string tag;
        bool hasTag = false;
        std::string_view value;
        // kNoOffset doubles as the mark that no "value" member has been seen.
        std::size_t valueStart = kNoOffset;
        const char* entryProblem = nullptr;
        std::size_t problemOffset = entryStart;
        for (std::size_t m = 0;; ++m) {
            if (scan.AtEnd()) {
                return fail("the file ends inside an entry");
            }
            if (scan.Next() == '}') {
                ++scan.pos;
                break;
            }
            if (m > 0) {
                if (scan.Next() != ',') {
                    return fail("expected ',' or '}' in an entry");
                }
                ++scan.pos;
                scan.Next();
            }
            std::string name;
            if (!save_text::DecodeString(scan.text, scan.pos, name, error)) {
                return fail(error);
            }
            if (scan.Next() != ':') {
                return fail("expected ':' after a member name");
            }
            ++scan.pos;
            const std::size_t start = save_text::SkipWhitespace(scan.text, scan.pos);
            scan.pos = start;
            if (name == "__type" && scan.Next() == '"') {
                // Decodes from a copy of the position: if that fails, scan.pos is still at the
                // start of the tag and DelimitValue can try to step over it, which loses one entry
                // instead of the file.
                std::size_t at = scan.pos;
                if (save_text::DecodeString(scan.text, at, tag, error)) {
                    scan.pos = at;
                    hasTag = true;
                    continue;
                }
            }
            if (!save_text::DelimitValue(scan.text, scan.pos, error)) {
                return fail(error);
            }
            if (name == "__type") {
                entryProblem = "its type tag is not a string";
                problemOffset = start;
            } else if (name == "value") {
                // The view covers exactly the delimited text. In {"a":{"__type":"int","value":7}}
                // the value starts at 29 and is one character long. Members with other names are
                // passed over and not kept.
                value = scan.text.substr(start, scan.pos - start);
                valueStart = start;
            }
        }
        if (!entryProblem && !hasTag) {
            entryProblem = "the entry has no \"__type\"";
        }
        if (!entryProblem && valueStart == kNoOffset) {
            entryProblem = "the entry has no \"value\"";
        }
        // Reported only after the entry's closing brace is consumed, so the scan already stands at
        // the next comma or brace.
        if (entryProblem) {
            problems.push_back({key, problemOffset, entryProblem});
            continue;
        }
        if (const auto it = m_Index.find(key); it != m_Index.end()) {
            problems.push_back({key, entryStart, "the key appears twice; the later value is kept", false});
            // The later entry takes the earlier one's place in the order, so the index stays right
            // as it is. The report above copies the key before it is moved from here.
            m_Entries[it->second] = {std::move(key), std::move(tag), text, value, valueStart};
            continue;
        }
        // Must come before the push: the size is then the new entry's position, and key has not
        // been moved from yet. Each entry shares ownership of text, which keeps the whole file in
        // memory while any of them lives.
        m_Index.emplace(key, m_Entries.size());
        m_Entries.push_back({std::move(key), std::move(tag), text, value, valueStart});
    }
    if (!scan.AtEnd()) {
        return fail("unexpected text after the closing brace");
    }
    return true;
}

std::string SaveDocument::Text() const {
    std::size_t size = 2;
    for (const Entry& entry : m_Entries) {
        // The 32 covers the fixed characters around an entry, 26 with its quotes and comma;
        // escapes that need more room only make the string grow.
        size += entry.key.size() + entry.tag.size() + entry.value.size() + 32;
    }
    std::string out;
    out.reserve(size);
    bool replaced = false;
    out.push_back('{');
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        const Entry& entry = m_Entries[i];
        if (i > 0) {
            out.push_back(',');
        }
        save_text::AppendQuoted(out, entry.key, replaced);
        out.append(":{\"__type\":");
        save_text::AppendQuoted(out, entry.tag, replaced);
        out.append(",\"value\":");
        // Copied unchanged, so a value that was never decoded, even a damaged one, keeps its exact
        // text.
        out.append(entry.value);
        out.push_back('}');
    }
    out.push_back('}');
    return out;
}

// The pointer leads into m_Entries, so it must not be kept across Set, Remove, Clear or Parse.
const SaveDocument::Entry* SaveDocument::Find(std::string_view key) const {
    const auto it = m_Index.find(std::string(key));
    return it == m_Index.end() ? nullptr : &m_Entries[it->second];
}

void SaveDocument::Set(std::string_view key, std::string tag, std::string value) {
    // The text goes into its shared string before the view is taken, so moving the entry into the
    // list leaves the view valid.
    auto owner = std::make_shared<const std::string>(std::move(value));
    Entry entry{std::string(key), std::move(tag), owner, *owner, kNoOffset};
    if (const auto it = m_Index.find(entry.key); it != m_Index.end()) {
        m_Entries[it->second] = std::move(entry);
        return;
    }
    m_Index.emplace(entry.key, m_Entries.size());
    m_Entries.push_back(std::move(entry));
}

bool SaveDocument::Remove(std::string_view key) {
    const auto it = m_Index.find(std::string(key));
    if (it == m_Index.end()) {
        return false;
    }
    // Erasing shifts every later entry down by one, so their stored positions are stale until
    // Reindex runs.
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    Reindex();
    return true;
}

void SaveDocument::Clear() {
    m_Entries.clear();
    m_Index.clear();
}

void SaveDocument::Reindex() {
    m_Index.clear();
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        m_Index.emplace(m_Entries[i].key, i);
    }
}

} // namespace kindling
