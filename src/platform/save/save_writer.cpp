/*
 * Builds the save text by appending to the caller's string, while a stack of frames tracks which
 * brackets are open. Value writers call Prefix first, which adds the separator the innermost frame
 * needs; inside a record, Name must come before each value. Begin calls push a frame through Open
 * and End calls pop it through Close. A failure leaves the text appended so far in place, so a
 * caller must check ok() before using it.
 */
#include "platform/save/save_writer.h"

#include "platform/save/save_text.h"
#include "platform/save/save_types.h"

#include <charconv>
#include <cmath>

namespace kindling {

SaveWriter::SaveWriter(const SaveTypes& types, std::string& out, int maxDepth)
    : m_Types(types), m_Out(out), m_MaxDepth(maxDepth) {
    // Open refuses to go past m_MaxDepth, so the stack grows within this capacity without
    // reallocating.
    m_Frames.reserve(static_cast<std::size_t>(maxDepth) + 1);
}

bool SaveWriter::Fail(std::string message) {
    if (m_Error.empty()) {
        m_Error = std::move(message);
    }
    return false;
}

// Puts the separator before a value and counts the value in the enclosing frame; a top-level value
// has neither. In a record the comma and colon come from Name, so here the pending name is only
// used up.
void SaveWriter::Prefix() {
    if (m_Frames.empty()) {
        return;
    }
    Frame& frame = m_Frames.back();
    if (frame.kind == Kind::Record) {
        if (!m_NameWritten) {
            Fail("a value was written in a record without a member name");
        }
        m_NameWritten = false;
    } else if (frame.kind == Kind::List) {
        if (frame.count++ > 0) {
            m_Out.push_back(',');
        }
    } else if (frame.kind == Kind::Map) {
        // Keys and values share one count: even means a key is next, odd a value. Two pairs meet
        // 0, 1, 2, 3 and get nothing, ':', ',' and ':', which gives {k:v,k:v}.
        if (frame.count % 2 == 1) {
            m_Out.push_back(':');
        } else if (frame.count > 0) {
            m_Out.push_back(',');
        }
        ++frame.count;
    }
}

void SaveWriter::Name(std::string_view name) {
    if (m_Frames.empty() || m_Frames.back().kind != Kind::Record) {
        Fail("a member was written outside a record");
        return;
    }
    if (m_NameWritten) {
        Fail("a member name was written without its value");
    }
    if (name.empty()) {
        // The reader takes an empty name for the end of the record, so the member could never be read back.
        Fail("a record member has an empty name");
        return;
    }
    if (m_Frames.back().count++ > 0) {
        m_Out.push_back(',');
    }
    save_text::AppendQuoted(m_Out, name, m_Replaced);
    m_Out.push_back(':');
    m_NameWritten = true;
}

bool SaveWriter::Open(Kind kind, char bracket) {
    // Must run before the push, so that the separator is counted in the parent's frame and not in
    // the new one.
    Prefix();
    if (static_cast<int>(m_Frames.size()) >= m_MaxDepth) {
        return Fail("the value nests deeper than " + std::to_string(m_MaxDepth) + " levels");
    }
    m_Frames.push_back({kind, 0});
    m_Out.push_back(bracket);
    return true;
}

void SaveWriter::Close(char bracket) {
    if (!m_Frames.empty()) {
        m_Frames.pop_back();
    }
    m_Out.push_back(bracket);
}

void SaveWriter::WriteNull() {
    Prefix();
    m_Out.append("null");
}

void SaveWriter::WriteBool(bool value) {
    Prefix();
    m_Out.append(value ? "true" : "false");
}

void SaveWriter::WriteInt(int64_t value) {
    Prefix();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_Out.append(buffer, result.ptr);
}

void SaveWriter::WriteUInt(uint64_t value) {
    Prefix();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_Out.append(buffer, result.ptr);
}

namespace {

template <typename F>
void AppendShortest(std::string& out, F value) {
    // Handled first because std::to_chars would spell these values nan and inf.
    if (std::isnan(value)) {
        out.append("NaN");
    } else if (std::isinf(value)) {
        out.append(value > 0 ? "Infinity" : "-Infinity");
    } else {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
    }
}

} // namespace

void SaveWriter::WriteFloat(float value) {
    Prefix();
    AppendShortest(m_Out, value);
}

void SaveWriter::WriteDouble(double value) {
    Prefix();
    AppendShortest(m_Out, value);
}

void SaveWriter::WriteString(std::string_view value) {
    Prefix();
    save_text::AppendQuoted(m_Out, value, m_Replaced);
}

void SaveWriter::BeginRecord() {
    Open(Kind::Record, '{');
}

void SaveWriter::EndRecord() {
    Close('}');
}

void SaveWriter::BeginList() {
    Open(Kind::List, '[');
}

void SaveWriter::EndList() {
    Close(']');
}

void SaveWriter::BeginMap() {
    Open(Kind::Map, '{');
}

void SaveWriter::EndMap() {
    Close('}');
}

void SaveWriter::WriteRecord(std::type_index type, const void* object, bool typeMember) {
    const RecordType* record = m_Types.Find(type);
    if (!record) {
        Fail("no record serializer is registered for " + SaveTypeName(type));
        // The null takes the value's place, so a pending name or list position is used up as by
        // any other value.
        Prefix();
        m_Out.append("null");
        return;
    }
    BeginRecord();
    if (typeMember) {
        Name("__type");
        WriteString(record->tag());
    }
    // Skipped once anything has failed. At the depth limit this stops the recursion of records
    // that lead back to themselves.
    if (ok()) {
        record->Write(object, *this);
    }
    EndRecord();
}

} // namespace kindling
