#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace kindling {

class SaveTypes;
template <typename T>
class RecordSerializer;
template <typename T>
struct SaveCodec;

/// Turns values into the save file's text, appending to a string. Record serializers use WriteMember; codecs (the
/// store's handling of each kind of value, SaveCodec<T>) use the WriteValue family. The first problem (a record
/// type without a serializer, nesting deeper than the reader accepts) is kept and ends the writing.
class SaveWriter {
public:
    SaveWriter(const SaveTypes& types, std::string& out, int maxDepth = 64);

    // ---- for record serializers ----
    /// Writes "name":value, the value with its type's codec (records through their registered serializer).
    template <typename T>
    void WriteMember(std::string_view name, const T& value) {
        Name(name);
        SaveCodec<T>::Write(*this, value);
    }
    /// Writes "name":{...} with the members `serializer` writes.
    template <typename T>
    void WriteMember(std::string_view name, const T& value, const RecordSerializer<T>& serializer);

    /// Writes "name": alone; the value written next belongs to it.
    void WriteName(std::string_view name) { Name(name); }

    // ---- for codecs ----
    template <typename T>
    void WriteValue(const T& value) {
        SaveCodec<T>::Write(*this, value);
    }
    void WriteNull();
    void WriteBool(bool value);
    void WriteInt(int64_t value);
    void WriteUInt(uint64_t value);
    /// Shortest text that reads back to the same float; NaN, Infinity and -Infinity as bare tokens.
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteString(std::string_view value);
    void BeginRecord();
    void EndRecord();
    void BeginList();
    void EndList();
    /// A map is {key:value,...}: write the key, then its value, with WriteValue.
    void BeginMap();
    void EndMap();
    /// Writes {members} of a registered record type; with `typeMember` the record starts with its "__type".
    void WriteRecord(std::type_index type, const void* object, bool typeMember);

    const SaveTypes& types() const { return m_Types; }
    bool Fail(std::string message);
    bool ok() const { return m_Error.empty(); }
    const std::string& error() const { return m_Error; }
    /// True when some string was not valid UTF-8 and had bytes replaced.
    bool replacedInvalidText() const { return m_Replaced; }

private:
    enum class Kind : char { Record, List, Map };
    struct Frame {
        Kind kind;
        uint32_t count;
    };
    void Name(std::string_view name);
    void Prefix();
    bool Open(Kind kind, char bracket);
    void Close(char bracket);

    const SaveTypes& m_Types;
    std::string& m_Out;
    int m_MaxDepth;
    std::vector<Frame> m_Frames;
    std::string m_Error;
    bool m_Replaced = false;
    bool m_NameWritten = false;
};

template <typename T>
void SaveWriter::WriteMember(std::string_view name, const T& value, const RecordSerializer<T>& serializer) {
    Name(name);
    BeginRecord();
    if (ok()) {
        serializer.Write(value, *this);
    }
    EndRecord();
}

} // namespace kindling
