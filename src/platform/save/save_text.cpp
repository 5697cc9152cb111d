/*
 * Reads, delimits and writes the quoted strings and bracketed values of the save text, moving
 * through it by byte position. Reading a literal alternates two steps: one scans plain bytes up to
 * a quote or backslash, the other decodes a single escape, and nothing is copied until the first
 * escape turns up. Reading and writing share one UTF-8 check, so both agree on which sequences are
 * valid. Finding the end of a value is separate work that looks only at quotes, brackets and
 * separators. No state is kept between calls: position, result and error text travel through
 * reference parameters.
 */
#include "platform/save/save_text.h"

#include <vector>

namespace kindling::save_text {

namespace {

// Gives -1 for a character that is no hex digit, because 0 is a real digit value; ReadHex4 tests
// for the negative.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Builds the number from the highest digit down: "00e9" gives 0, 0, 14, then 14 * 16 + 9 = 233.
// After a failure `value` may hold a partial result, so it counts only when true is returned.
bool ReadHex4(std::string_view text, std::size_t pos, unsigned& value) {
    if (pos + 4 > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = HexDigit(text[pos + i]);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return true;
}

// Splits the code point into six-bit groups behind a lead byte that tells the length: U+00E9
// becomes C3 A9, from 0xC0 | 3 and 0x80 | 0x29. Surrogates are not checked here; DecodeEscape
// rules them out before it calls.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes the escape whose backslash is at text[pos]; `pos` ends past it.
bool DecodeEscape(std::string_view text, std::size_t& pos, std::string& out, const char*& error) {
    if (pos + 1 >= text.size()) {
        error = "the text ends inside a string";
        return false;
    }
    const char c = text[pos + 1];
    switch (c) {
    case '"':
    case '\\':
    case '/':
        out.push_back(c);
        pos += 2;
        return true;
    case 'b':
        out.push_back('\b');
        pos += 2;
        return true;
    case 'f':
        out.push_back('\f');
        pos += 2;
        return true;
    case 'n':
        out.push_back('\n');
        pos += 2;
        return true;
    case 'r':
        out.push_back('\r');
        pos += 2;
        return true;
    case 't':
        out.push_back('\t');
        pos += 2;
        return true;
    case 'u':
        break;
    default:
        error = "unknown escape in a string";
        return false;
    }
    unsigned code = 0;
    if (!ReadHex4(text, pos + 2, code)) {
        error = "bad \\u escape in a string";
        return false;
    }
    // A low surrogate is legal only as the second half of a pair, which the branch below consumes,
    // so one met here has no partner.
    if (code >= 0xDC00 && code <= 0xDFFF) {
        error = "lone low surrogate in a string";
        return false;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
        unsigned low = 0;
        // The second escape starts six bytes on. The length is tested first so that neither index
        // can run past the text.
        if (pos + 7 >= text.size() || text[pos + 6] != '\\' || text[pos + 7] != 'u' || !ReadHex4(text, pos + 8, low) ||
            low < 0xDC00 || low > 0xDFFF) {
            error = "lone high surrogate in a string";
            return false;
        }
        // Each half carries ten bits: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. Six bytes are added here for the second escape, and the shared step below adds
        // six for the first.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        pos += 6;
    }
    AppendUtf8(out, code);
    pos += 6;
    return true;
}

// Scans the literal at text[pos]; stops at the closing quote or the first backslash. Checks control characters and
// UTF-8 on the way.
bool ScanPlain(std::string_view text, std::size_t& i, const char*& error) {
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            return true;
        }
        // Raw line breaks and tabs are refused too, since AppendQuoted writes them only as
        // escapes.
        if (c < 0x20) {
            error = "control character in a string";
            return false;
        }
        if (c >= 0x80) {
            // Stepping over the whole sequence keeps `i` on character boundaries. On failure it
            // stays at the offending byte, which ReadStringView hands on as the error position.
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                error = "invalid UTF-8 in a string";
                return false;
            }
            i += length;
        } else {
            ++i;
        }
    }
    error = "the text ends inside a string";
    return false;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // ASCII is handled here because Utf8SequenceLength returns 0 for it.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// The lead byte sets the length and the first bits, and each following byte adds six more: E2 82
// AC gives 2, 0x82, then 0x20AC. `pos` must lie inside the text, as its byte is read before any
// bounds test.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = at(pos);
    std::size_t length = 0;
    unsigned code = 0;
    // C0 and C1 could only begin overlong forms of ASCII, and F5 and above only code points past
    // U+10FFFF, so they fall to the last branch together with stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = at(pos + i);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // The lead byte does not exclude every bad form: E0 80 80 decodes to 0, ED A0 80 to the
    // surrogate D800 and F4 90 80 80 to 0x110000. Two-byte forms need no test, since a lead of C2
    // already yields at least 0x80.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
        return 0;
    }
    return length;
}

// When the literal has an escape, `raw` views `out` and holds only until `out` changes; otherwise
// it lasts as long as the buffer behind `text`.
bool ReadStringView(std::string_view text, std::size_t& pos, std::string_view& raw, std::string& out,
                    const char*& error) {
    if (pos >= text.size() || text[pos] != '"') {
        error = "expected a string";
        return false;
    }
    std::size_t i = pos + 1;
    if (!ScanPlain(text, i, error)) {
        pos = i;
        return false;
    }
    if (text[i] == '"') {
        raw = text.substr(pos + 1, i - pos - 1);
        pos = i + 1;
        return true;
    }
    out.assign(text.data() + pos + 1, i - pos - 1);
    // ScanPlain succeeds only at a quote or a backslash, so text[i] is in range and leaving the
    // loop means the closing quote was reached. Each round appends one decoded escape and the
    // plain run after it.
    while (text[i] == '\\') {
        if (!DecodeEscape(text, i, out, error)) {
            pos = i;
            return false;
        }
        const std::size_t start = i;
        if (!ScanPlain(text, i, error)) {
            pos = i;
            return false;
        }
        out.append(text.data() + start, i - start);
    }
    raw = out;
    pos = i + 1;
    return true;
}

bool DecodeString(std::string_view text, std::size_t& pos, std::string& out, const char*& error) {
    std::string_view raw;
    if (!ReadStringView(text, pos, raw, out, error)) {
        return false;
    }
    // Equal pointers mean the escape path has already built the text in `out`; otherwise `raw`
    // still points into `text` and must be copied.
    if (raw.data() != out.data()) {
        out.assign(raw);
    }
    return true;
}

bool DelimitValue(std::string_view text, std::size_t& pos, const char*& error) {
    pos = SkipWhitespace(text, pos);
    if (pos >= text.size()) {
        error = "the text ends where a value should stand";
        return false;
    }
    const char first = text[pos];
    if (first == '}' || first == ']' || first == ',' || first == ':') {
        error = "a value is missing";
        return false;
    }
    // A bare value runs up to the next separator, which is left unconsumed for the caller.
    // Malformed content such as 12x passes as one value.
    if (first != '{' && first != '[' && first != '"') {
        while (pos < text.size()) {
            const char c = text[pos];
            if (IsWhitespace(c) || c == ',' || c == '}' || c == ']' || c == ':' || c == '{' || c == '[' || c == '"') {
                break;
            }
            ++pos;
        }
        return true;
    }
    // Holds the closing bracket awaited for each open one, innermost last. For {"a":[1,2]} it
    // grows to two entries, and the value ends when it is empty again.
    std::vector<char> open;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            while (pos < text.size() && text[pos] != '"') {
                // An escaped byte is skipped with its backslash, so an escaped quote does not end
                // the string.
                pos += text[pos] == '\\' ? 2 : 1;
            }
            if (pos >= text.size()) {
                error = "the text ends inside a string";
                return false;
            }
        } else if (c == '{' || c == '[') {
            open.push_back(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != c) {
                error = "a closing bracket does not match its opening one";
                return false;
            }
            open.pop_back();
        }
        ++pos;
        // A value that is just a string gets here with nothing open, so it ends right after its
        // closing quote.
        if (open.empty()) {
            return true;
        }
    }
    pos = text.size();
    error = "the text ends inside a value";
    return false;
}

void AppendQuoted(std::string& out, std::string_view text, bool& replaced) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t run = 0;
    std::size_t i = 0;
    // `run` marks the first byte not yet written. Each replaced byte needs a flush before it and
    // `run` moved past it afterwards, or text would be lost or written twice.
    const auto flush = [&] { out.append(text.data() + run, i - run); };
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != '/' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length != 0) {
                i += length;
                continue;
            }
            flush();
            // This is U+FFFD in UTF-8. Only one input byte is skipped, so two bad bytes in a row
            // give two replacements and a valid sequence after them survives.
            out.append("\xEF\xBF\xBD");
            replaced = true;
            run = ++i;
            continue;
        }
        flush();
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            // Only control characters below 0x20 are left here, so two digits suffice: byte 0x1F
            // ends in 1f.
            out.append("\\u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
        run = ++i;
    }
    flush();
    out.push_back('"');
}

} // namespace kindling::save_text
