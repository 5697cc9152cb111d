/*
 * Moves one reading position through a save file's text and turns what stands there into values
 * for codecs and record serializers. Each open record has a frame on a stack, which tells whether
 * the current member's value is still waiting; lists and maps have no frame, and their callers
 * count the elements. NextMember marks a value as pending, and TakeValue clears the mark before
 * the value is read. Records, lists and maps share one depth count, raised by Enter and lowered by
 * Leave. The first failure sets m_Failed, which the reading methods test before they do anything.
 */
#include "platform/save/save_reader.h"

#include "platform/save/save_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kindling {

SaveReader::SaveReader(const SaveTypes& types, std::string_view text, std::size_t baseOffset, SaveLimits limits)
    : m_Types(types), m_Text(text), m_Base(baseOffset), m_Limits(limits) {
    // BeginRecord adds a frame only after Enter has checked the depth, so the stack stays within
    // this reserve and a Frame reference is not moved by a nested record.
    m_Frames.reserve(static_cast<std::size_t>(m_Limits.maxDepth) + 1);
}

// Returns false so that callers can fail and leave in one statement. Only the first call records
// anything, as later problems tend to follow from it. The offset counts from the start of the
// file: with a base of 100 and a position of 7, it is 107.
bool SaveReader::Fail(std::string_view message) {
    if (!m_Failed) {
        m_Failed = true;
        m_Error.assign(message);
        m_ErrorOffset = m_Base + m_Pos;
    }
    return false;
}

// For a codec that has just read a number and finds that it does not fit its own type. By then
// m_Pos is past the number, so the error is recorded at the start that NumberToken kept, and the
// position is put back.
bool SaveReader::FailAtValue(std::string_view message) {
    const std::size_t pos = m_Pos;
    m_Pos = m_ValueStart;
    Fail(message);
    m_Pos = pos;
    return false;
}

// Leaves m_Pos on the character it returns, so callers can step over it with ++m_Pos. A '\0' can
// mean the end of the text or a real zero byte; where that matters, callers compare m_Pos with the
// size.
char SaveReader::Peek() {
    m_Pos = save_text::SkipWhitespace(m_Text, m_Pos);
    return m_Pos < m_Text.size() ? m_Text[m_Pos] : '\0';
}

bool SaveReader::Expect(char c) {
    if (m_Failed) {
        return false;
    }
    if (Peek() != c) {
        if (m_Pos >= m_Text.size()) {
            return Fail(std::string("the text ends where '") + c + "' should stand");
        }
        return Fail(std::string("expected '") + c + "'");
    }
    ++m_Pos;
    return true;
}

// Matches at m_Pos exactly, so callers skip whitespace with Peek first. The word must not run on
// into a letter or digit: "null," matches null, but "nullable" does not, and the position then
// stays where it was.
bool SaveReader::Literal(std::string_view word) {
    if (m_Text.substr(m_Pos, word.size()) != word) {
        return false;
    }
    const std::size_t end = m_Pos + word.size();
    if (end < m_Text.size()) {
        const char next = m_Text[end];
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9')) {
            return false;
        }
    }
    m_Pos = end;
    return true;
}

bool SaveReader::Enter() {
    if (m_Depth >= m_Limits.maxDepth) {
        return Fail("the value nests deeper than " + std::to_string(m_Limits.maxDepth) + " levels");
    }
    ++m_Depth;
    return true;
}

// Lets each member's value be read once: a second read without another NextMember finds pending
// cleared and fails. With no record open there is no member to check, so a value at the top level
// may be read directly.
bool SaveReader::TakeValue() {
    if (m_Failed) {
        return false;
    }
    if (m_Frames.empty()) {
        return true;
    }
    Frame& frame = m_Frames.back();
    if (!frame.pending) {
        return Fail("a value was read where no member stands");
    }
    frame.pending = false;
    frame.peeked = false;
    return true;
}

// A value other than null is not an error here; only whitespace is consumed, and the caller goes
// on to read the value as something else.
bool SaveReader::ReadNull() {
    if (m_Failed) {
        return false;
    }
    Peek();
    return Literal("null");
}

bool SaveReader::ReadBool(bool& out) {
    if (m_Failed) {
        return false;
    }
    Peek();
    if (Literal("true")) {
        out = true;
        return true;
    }
    if (Literal("false")) {
        out = false;
        return true;
    }
    return Fail("expected true or false");
}

bool SaveReader::NumberToken(std::string_view& token, bool& integer) {
    if (m_Failed) {
        return false;
    }
    Peek();
    const std::size_t start = m_Pos;
    m_ValueStart = start;
    std::size_t i = m_Pos;
    const auto digit = [&](std::size_t at) { return at < m_Text.size() && m_Text[at] >= '0' && m_Text[at] <= '9'; };
    if (i < m_Text.size() && m_Text[i] == '-') {
        ++i;
    }
    if (!digit(i)) {
        return Fail("expected a number");
    }
    // A leading zero ends the whole part. For "012" the token is "0", and "12" stays in the text,
    // where the check for a comma or closing bracket fails.
    if (m_Text[i] == '0') {
        ++i;
    } else {
        while (digit(i)) {
            ++i;
        }
    }
    integer = true;
    if (i < m_Text.size() && m_Text[i] == '.') {
        integer = false;
        ++i;
        if (!digit(i)) {
            m_Pos = i;
            return Fail("expected a digit after the decimal point");
        }
        while (digit(i)) {
            ++i;
        }
    }
    if (i < m_Text.size() && (m_Text[i] == 'e' || m_Text[i] == 'E')) {
        integer = false;
        ++i;
        if (i < m_Text.size() && (m_Text[i] == '+' || m_Text[i] == '-')) {
            ++i;
        }
        if (!digit(i)) {
            m_Pos = i;
            return Fail("expected a digit in the exponent");
        }
        while (digit(i)) {
            ++i;
        }
    }
    token = m_Text.substr(start, i - start);
    m_Pos = i;
    return true;
}

// The start is worked out before NumberToken moves the position, so that errors can point at the
// number. A fraction or an exponent makes the token a non-integer whatever its value, so "1.0" and
// "1e3" are refused.
bool SaveReader::IntegerToken(std::string_view& token, std::size_t& start) {
    bool integer = false;
    start = save_text::SkipWhitespace(m_Text, m_Pos);
    if (!NumberToken(token, integer)) {
        return false;
    }
    if (!integer) {
        m_Pos = start;
        return Fail("expected an integer");
    }
    return true;
}

bool SaveReader::ReadInt(int64_t& out) {
    std::string_view token;
    std::size_t start = 0;
    if (!IntegerToken(token, start)) {
        return false;
    }
    const auto result = std::from_chars(token.data(), token.data() + token.size(), out);
    if (result.ec != std::errc{}) {
        m_Pos = start;
        return Fail("the number is out of range");
    }
    return true;
}

bool SaveReader::ReadUInt(uint64_t& out) {
    std::string_view token;
    std::size_t start = 0;
    if (!IntegerToken(token, start)) {
        return false;
    }
    // std::from_chars takes no minus sign for an unsigned type, so negative tokens are settled
    // here: "-0" reads as 0, and "-5" is reported as out of range.
    if (token.front() == '-') {
        if (token != "-0") {
            m_Pos = start;
            return Fail("the number is out of range");
        }
        out = 0;
        return true;
    }
    const auto result = std::from_chars(token.data(), token.data() + token.size(), out);
    if (result.ec != std::errc{}) {
        m_Pos = start;
        return Fail("the number is out of range");
    }
    return true;
}

namespace {

template <typename F>
bool ParseFloating(std::string_view token, F& out) {
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, out);
    if (result.ec == std::errc{}) {
        return true;
    }
    // Too small to tell from zero reads as zero; too large is an error, not an infinity nobody wrote.
    double wide = 0.0;
    // std::from_chars gives the same error for too large and too small, so the token is parsed
    // again as a double to tell them apart. For a float, "1e-50" gives a double below 1 and
    // becomes zero, while "1e50" is refused. When even a double cannot hold it, a negative
    // exponent decides: "1e-400" is tiny, "1e400" is not.
    const auto again = std::from_chars(token.data(), end, wide);
    const bool tiny = again.ec == std::errc{}
                          ? std::fabs(wide) < 1.0
                          : token.find("e-") != std::string_view::npos || token.find("E-") != std::string_view::npos;
    if (!tiny) {
        return false;
    }
    // Keeps the sign, so "-1e-50" read as a float becomes negative zero.
    out = token.front() == '-' ? -F(0) : F(0);
    return true;
}

template <typename F>
bool SpecialToken(std::string_view text, std::size_t& pos, F& out) {
    const auto take = [&](std::string_view word) {
        if (text.substr(pos, word.size()) == word) {
            pos += word.size();
            return true;
        }
        return false;
    };
    if (take("NaN")) {
        out = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    if (take("Infinity")) {
        out = std::numeric_limits<F>::infinity();
        return true;
    }
    if (take("-Infinity")) {
        out = -std::numeric_limits<F>::infinity();
        return true;
    }
    return false;
}

} // namespace

template <typename F>
bool SaveReader::ReadFloating(F& out, const char* outOfRange) {
    if (m_Failed) {
        return false;
    }
    Peek();
    // Must come before NumberToken, which would take the minus of "-Infinity" and then fail for
    // want of a digit.
    if (SpecialToken(m_Text, m_Pos, out)) {
        return true;
    }
    const std::size_t start = m_Pos;
    std::string_view token;
    bool integer = false;
    if (!NumberToken(token, integer)) {
        return false;
    }
    if (!ParseFloating(token, out)) {
        m_Pos = start;
        return Fail(outOfRange);
    }
    return true;
}

bool SaveReader::ReadFloat(float& out) {
    return ReadFloating(out, "the number is out of range for a float");
}

bool SaveReader::ReadDouble(double& out) {
    return ReadFloating(out, "the number is out of range for a double");
}

bool SaveReader::ReadString(std::string& out) {
    if (m_Failed) {
        return false;
    }
    if (Peek() != '"') {
        if (Literal("null")) {
            out.clear();
            return true;
        }
        return Fail("expected a string");
    }
    const char* error = nullptr;
    if (!save_text::DecodeString(m_Text, m_Pos, out, error)) {
        return Fail(error);
    }
    return true;
}

bool SaveReader::BeginRecord() {
    if (m_Failed) {
        return false;
    }
    if (Peek() != '{') {
        return Fail("expected a record");
    }
    // The depth is checked before the brace is consumed, so the error's offset is that of the
    // brace.
    if (!Enter()) {
        return false;
    }
    ++m_Pos;
    m_Frames.emplace_back();
    return true;
}

std::string_view SaveReader::NextMember() {
    if (m_Failed || m_Frames.empty()) {
        return {};
    }
    Frame& frame = m_Frames.back();
    if (frame.done) {
        return {};
    }
    // OpenRecord has already parsed this name and its colon. The frame's pending flag is still
    // set, so the value can be read or skipped as usual.
    if (frame.peeked) {
        frame.peeked = false;
        return frame.peekedName;
    }
    if (frame.pending) {
        frame.pending = false;
        SkipValue();
        if (m_Failed) {
            return {};
        }
    }
    const char c = Peek();
    if (c == '}') {
        ++m_Pos;
        frame.done = true;
        return {};
    }
    // A comma is required before every member but the first. After it a quote must follow, so a
    // comma just before the closing brace fails as a missing member name.
    if (!frame.first) {
        if (c != ',') {
            Fail(m_Pos >= m_Text.size() ? "the text ends inside a record" : "expected ',' or '}' in a record");
            return {};
        }
        ++m_Pos;
        Peek();
    }
    frame.first = false;
    std::string_view name;
    const char* error = nullptr;
    if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '"') {
        Fail("expected a member name");
        return {};
    }
    // Names have a scratch buffer of their own; SkipValueAt decodes into m_Scratch, so passing
    // over a string value does not overwrite the name.
    if (!save_text::ReadStringView(m_Text, m_Pos, name, m_NameScratch, error)) {
        Fail(error);
        return {};
    }
    // An empty name is how NextMember tells its callers that the record has ended, so a real
    // member may not have one.
    if (name.empty()) {
        Fail("a member has an empty name");
        return {};
    }
    if (!Expect(':')) {
        return {};
    }
    frame.pending = true;
    return name;
}

void SaveReader::Skip() {
    if (TakeValue()) {
        SkipValue();
    }
}

void SaveReader::EndRecord() {
    if (m_Frames.empty()) {
        return;
    }
    // NextMember skips each value left unread and consumes the closing brace. After a failure the
    // loop does not run, but the frame and the depth are still given back.
    while (!m_Failed && !NextMember().empty()) {
    }
    m_Frames.pop_back();
    Leave();
}

// Call it straight after BeginRecord, whose frame it uses. "__type" counts only as the first
// member; further on it reaches the serializer like any other name. In an empty record NextMember
// has already taken the closing brace and marked the frame done.
bool SaveReader::OpenRecord(std::string& tag) {
    const std::string_view first = NextMember();
    if (m_Failed) {
        return false;
    }
    Frame& frame = m_Frames.back();
    if (first == "__type") {
        frame.pending = false;
        return ReadString(tag);
    }
    if (!first.empty()) {
        frame.peeked = true;
        frame.peekedName = first;
    }
    return true;
}

const RecordType* SaveReader::RecordFor(std::type_index type) {
    const RecordType* record = m_Types.Find(type);
    if (!record) {
        Fail("no record serializer is registered for " + SaveTypeName(type));
    }
    return record;
}

bool SaveReader::ReadRecordInto(std::type_index type, void* object) {
    const RecordType* record = RecordFor(type);
    if (!record || !BeginRecord()) {
        return false;
    }
    std::string tag;
    if (!OpenRecord(tag)) {
        return false;
    }
    // A record without a tag is accepted as the expected type. Only a tag that names another type
    // is refused, before the serializer touches the object.
    if (!tag.empty() && tag != record->tag()) {
        return Fail("a \"" + tag + "\" record stands where a \"" + record->tag() + "\" is expected");
    }
    record->ReadInto(*this, object);
    EndRecord();
    return ok();
}

bool SaveReader::BeginList() {
    if (m_Failed) {
        return false;
    }
    if (Peek() != '[') {
        return Fail("expected a list");
    }
    if (!Enter()) {
        return false;
    }
    ++m_Pos;
    return true;
}

// Shared by lists and maps, which differ only in the closing bracket. The caller must pass 0, 1, 2
// and so on, as the index decides whether a comma is due. Reaching the bracket also gives back the
// level that Enter took, so there is no separate end call.
bool SaveReader::NextInCollection(std::size_t index, char close) {
    if (m_Failed) {
        return false;
    }
    const char c = Peek();
    if (c == close) {
        ++m_Pos;
        Leave();
        return false;
    }
    // Tested after the closing bracket, so a collection of exactly maxElements passes and one more
    // element fails.
    if (index >= m_Limits.maxElements) {
        Fail("the collection has more than " + std::to_string(m_Limits.maxElements) + " elements");
        return false;
    }
    if (index > 0) {
        if (c != ',') {
            Fail(m_Pos >= m_Text.size()
                     ? "the text ends inside a collection"
                     : (close == ']' ? "expected ',' or ']' in a list" : "expected ',' or '}' in a map"));
            return false;
        }
        ++m_Pos;
    }
    return true;
}

bool SaveReader::NextElement(std::size_t index) {
    return NextInCollection(index, ']');
}

bool SaveReader::BeginMap() {
    if (m_Failed) {
        return false;
    }
    if (Peek() != '{') {
        return Fail("expected a map");
    }
    if (!Enter()) {
        return false;
    }
    ++m_Pos;
    return true;
}

bool SaveReader::NextEntry(std::size_t index) {
    return NextInCollection(index, '}');
}

bool SaveReader::MapValue() {
    return Expect(':');
}

void SaveReader::SkipValue() {
    SkipValueAt(m_Depth);
}

// Calls itself for nested values and carries the depth as an argument, leaving m_Depth alone.
// Starting from m_Depth makes skipped values obey the same limit as read ones: with 60 levels open
// and a limit of 64, a skipped value may nest 4 more.
void SaveReader::SkipValueAt(int depth) {
    if (m_Failed) {
        return;
    }
    const char c = Peek();
    if (c == '{' || c == '[') {
        if (depth >= m_Limits.maxDepth) {
            Fail("the value nests deeper than " + std::to_string(m_Limits.maxDepth) + " levels");
            return;
        }
        // Inside braces the keys are values too, as map keys may be records.
        const bool braces = c == '{';
        const char close = braces ? '}' : ']';
        ++m_Pos;
        for (std::size_t i = 0; !m_Failed; ++i) {
            const char next = Peek();
            if (next == close) {
                ++m_Pos;
                return;
            }
            if (i > 0) {
                if (next != ',') {
                    Fail(m_Pos >= m_Text.size() ? "the text ends inside a value" : "expected ',' or a closing bracket");
                    return;
                }
                ++m_Pos;
            }
            if (i >= m_Limits.maxElements) {
                Fail("the collection has more than " + std::to_string(m_Limits.maxElements) + " elements");
                return;
            }
            SkipValueAt(depth + 1);
            if (braces && Expect(':')) {
                SkipValueAt(depth + 1);
            }
        }
        return;
    }
    if (c == '"') {
        const char* error = nullptr;
        std::string_view ignored;
        if (!save_text::ReadStringView(m_Text, m_Pos, ignored, m_Scratch, error)) {
            Fail(error);
        }
        return;
    }
    if (Literal("null") || Literal("true") || Literal("false")) {
        return;
    }
    // What is left must be a number, NaN or an infinity. It is parsed in full, so a number too
    // large for a double fails even when its member is only skipped.
    double ignored = 0.0;
    ReadDouble(ignored);
}

bool SaveReader::ExpectEnd() {
    if (m_Failed) {
        return false;
    }
    // Peek gives '\0' for a zero byte in the text as well as for its end, so the position is
    // compared too.
    if (Peek() != '\0' || m_Pos < m_Text.size()) {
        return Fail("unexpected text after the value");
    }
    return true;
}

} // namespace kindling
