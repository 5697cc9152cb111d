#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kindling::save_text {

// The lexical pieces of the save file's text, shared by the writer, the reader and the document's scan.
// Every function that can fail leaves `pos` at the byte where the problem is and names it in `error`.

inline bool IsWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline std::size_t SkipWhitespace(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsWhitespace(text[pos])) {
        ++pos;
    }
    return pos;
}

/// Length of the valid UTF-8 sequence starting at text[pos] (a byte of 0x80 or above), or 0 when it is invalid
/// (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

/// Whether the whole text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

/// Reads the string literal at text[pos] (a double quote) into `out`; on success `pos` is past the closing quote.
bool DecodeString(std::string_view text, std::size_t& pos, std::string& out, const char*& error);

/// Like DecodeString, but when the literal has no escapes `raw` views it in place and `out` is left alone.
bool ReadStringView(std::string_view text, std::size_t& pos, std::string_view& raw, std::string& out,
                    const char*& error);

/// Finds the end of the value at text[pos] by its brackets and quotes alone, without judging its content, so that
/// one damaged value does not hide the ones after it. Fails only when the value has no end that can be trusted.
bool DelimitValue(std::string_view text, std::size_t& pos, const char*& error);

/// Appends `text` as a quoted literal with the file's escapes (double quote, backslash, slash and control
/// characters). Invalid UTF-8 becomes U+FFFD and sets `replaced`.
void AppendQuoted(std::string& out, std::string_view text, bool& replaced);

} // namespace kindling::save_text
