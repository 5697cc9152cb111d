#pragma once

#include <memory>

namespace kindling {

class SaveWriter;
class SaveReader;

/// Writes and reads one record type of the save file. Write emits the members, in a fixed order, with
/// SaveWriter::WriteMember; ReadInto takes SaveReader::NextMember until it comes back empty, reads the members it
/// knows and skips the others (SaveReader::Skip; a member left unread is skipped for it), so members may come in
/// any order, unknown ones are tolerated and missing ones keep the object's own value. The store writes the braces
/// around the members and a "__type" member when the object is of a derived type.
///
/// Object records are held as std::shared_ptr<T> (null allowed) and made with Create before they are read into;
/// value records are held by value and read into T{}. Either way T has a parameterless constructor.
template <typename T>
class RecordSerializer {
public:
    virtual ~RecordSerializer() = default;
    virtual void Write(const T& object, SaveWriter& writer) const = 0;
    virtual void ReadInto(SaveReader& reader, T& object) const = 0;
    /// The new object a record is read into.
    virtual std::shared_ptr<T> Create() const { return std::make_shared<T>(); }
};

} // namespace kindling
