#pragma once

#include "platform/save/save_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace kindling {

template <typename T>
struct SaveCodec;

/// Bounds on what the reader accepts, so that a hand-made file cannot exhaust the stack or the memory.
struct SaveLimits {
    /// Records, lists and maps inside one another.
    int maxDepth = 64;
    /// Elements of one list, set or map.
    std::size_t maxElements = std::size_t{1} << 20;
    /// Size of a whole save file.
    std::size_t maxFileBytes = std::size_t{256} << 20;
};

/// Reads values from the save file's text. Record serializers use NextMember, Read, ReadProperty and Skip; codecs
/// use the ReadValue family. The first problem (bad syntax, a value of another kind, a number out of range, invalid
/// UTF-8, nesting too deep, a collection too large) is kept with its byte offset, and from then on every call does
/// nothing: NextMember comes back empty, so a serializer's loop ends by itself, and the caller drops the result.
class SaveReader {
public:
    /// `baseOffset` is where `text` starts in the file, for the offsets in messages.
    SaveReader(const SaveTypes& types, std::string_view text, std::size_t baseOffset = 0, SaveLimits limits = {});

    // ---- for record serializers ----
    /// The name of the record's next member, empty at the end of the record. The view lasts until the next call.
    /// A member whose value was neither read nor skipped is skipped here.
    std::string_view NextMember();
    /// Reads the current member's value as T into `out`.
    template <typename T>
    bool Read(T& out) {
        return TakeValue() && ReadValue(out);
    }
    template <typename T>
    T Read() {
        T value{};
        Read(value);
        return value;
    }
    /// Reads the current member's record with `serializer` into a new value.
    template <typename T>
    bool Read(T& out, const RecordSerializer<T>& serializer);
    /// Reads the current member's value and hands it to the object's setter, so that its logic runs.
    template <typename C, typename V>
    bool ReadProperty(C& object, void (C::*setter)(V));
    /// Passes over the current member's value (still checking that it is well formed).
    void Skip();

    // ---- for codecs ----
    /// Reads the value at the reading position as T.
    template <typename T>
    bool ReadValue(T& out) {
        SaveCodec<T>::Read(*this, out);
        return ok();
    }
    /// True (and consumed) when the next value is null.
    bool ReadNull();
    bool ReadBool(bool& out);
    bool ReadInt(int64_t& out);
    bool ReadUInt(uint64_t& out);
    /// Takes integers and decimals; NaN, Infinity and -Infinity; values too small for a float become zero.
    bool ReadFloat(float& out);
    bool ReadDouble(double& out);
    /// Null reads as the empty string.
    bool ReadString(std::string& out);
    bool BeginRecord();
    /// Skips what the serializer left of the record and its closing brace.
    void EndRecord();
    bool BeginList();
    /// True while element `index` (counting from 0) follows; false at the closing bracket or on a problem.
    bool NextElement(std::size_t index);
    bool BeginMap();
    /// True while entry `index` follows (its key is next); call MapValue between the key and the value.
    bool NextEntry(std::size_t index);
    bool MapValue();
    /// Reads a record of the registered `type` into `object` (a leading "__type" must name that type).
    bool ReadRecordInto(std::type_index type, void* object);
    /// Reads a record held by std::shared_ptr<T>: null, a T, or a registered type derived from T named by "__type".
    template <typename T>
    bool ReadSharedRecord(std::shared_ptr<T>& out);
    /// Passes over the value at the reading position.
    void SkipValue();
    /// Fails unless only whitespace remains.
    bool ExpectEnd();

    const SaveTypes& types() const { return m_Types; }
    const SaveLimits& limits() const { return m_Limits; }
    bool Fail(std::string_view message);
    /// Fails at the start of the value read last (a number out of range for its type).
    bool FailAtValue(std::string_view message);
    bool ok() const { return !m_Failed; }
    const std::string& error() const { return m_Error; }
    /// Offset in the file of the problem.
    std::size_t errorOffset() const { return m_ErrorOffset; }

private:
    template <typename F>
    bool ReadFloating(F& out, const char* outOfRange);
    struct Frame {
        bool first = true;
        bool pending = false;
        bool done = false;
        bool peeked = false;
        std::string_view peekedName;
    };

    bool TakeValue();
    char Peek();
    bool Expect(char c);
    bool Literal(std::string_view word);
    bool NumberToken(std::string_view& token, bool& integer);
    /// A whole number's token; `start` is where it began, for errors.
    bool IntegerToken(std::string_view& token, std::size_t& start);
    bool Enter();
    void Leave() { --m_Depth; }
    bool NextInCollection(std::size_t index, char close);
    // Reads the record's first member; a "__type" is returned in `tag`, anything else is kept for NextMember.
    bool OpenRecord(std::string& tag);
    const RecordType* RecordFor(std::type_index type);
    void SkipValueAt(int depth);

    const SaveTypes& m_Types;
    std::string_view m_Text;
    std::size_t m_Pos = 0;
    std::size_t m_ValueStart = 0;
    std::size_t m_Base;
    SaveLimits m_Limits;
    int m_Depth = 0;
    std::vector<Frame> m_Frames;
    std::string m_NameScratch;
    std::string m_Scratch;
    bool m_Failed = false;
    std::string m_Error;
    std::size_t m_ErrorOffset = 0;
};

// ---- templates ----

template <typename T>
bool SaveReader::Read(T& out, const RecordSerializer<T>& serializer) {
    if (!TakeValue() || !BeginRecord()) {
        return false;
    }
    out = T{};
    serializer.ReadInto(*this, out);
    EndRecord();
    return ok();
}

template <typename C, typename V>
bool SaveReader::ReadProperty(C& object, void (C::*setter)(V)) {
    std::remove_cvref_t<V> value{};
    if (!Read(value)) {
        return false;
    }
    (object.*setter)(std::move(value));
    return true;
}

template <typename T>
bool SaveReader::ReadSharedRecord(std::shared_ptr<T>& out) {
    if (ReadNull()) {
        out.reset();
        return ok();
    }
    if (!BeginRecord()) {
        return false;
    }
    std::string tag;
    if (!OpenRecord(tag)) {
        return false;
    }
    const RecordType* record = tag.empty() ? RecordFor(typeid(T)) : m_Types.FindTag(tag);
    if (!record) {
        if (!tag.empty()) {
            Fail("unknown record type \"" + tag + "\"");
        }
        return false;
    }
    std::shared_ptr<void> object = record->Create();
    void* asBase = object ? record->Upcast(typeid(T), object.get()) : nullptr;
    if (!asBase) {
        const RecordType* declared = m_Types.Find(typeid(T));
        return Fail("a \"" + record->tag() + "\" record stands where " +
                    (declared ? "a \"" + declared->tag() + "\"" : SaveTypeName(typeid(T))) + " is expected");
    }
    record->ReadInto(*this, object.get());
    EndRecord();
    if (ok()) {
        out = std::shared_ptr<T>(object, static_cast<T*>(asBase));
    }
    return ok();
}

} // namespace kindling
