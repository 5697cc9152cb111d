/*
 * Copies an engine transform into a plain record and back, and gives that record its text form in
 * the save file. Of takes the identifiers and the local pose, Write and Read carry all of them,
 * and ApplyTo sets the pose alone, leaving the transform's parent as it is.
 */
#include "platform/save/transform_record.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace kindling {

TransformRecord TransformRecord::Of(const Transform& transform) {
    TransformRecord record;
    record.id = transform.serial();
    record.goID = transform.gameObject().serial();
    if (const Transform* parent = transform.parent()) {
        record.parent = parent->serial();
    }
    record.localPosition = transform.localPosition();
    record.localRotation = transform.localRotation();
    record.localScale = transform.localScale();
    return record;
}

void TransformRecord::ApplyTo(Transform& transform) const {
    transform.SetLocalPosition(localPosition);
    transform.SetLocalRotation(localRotation);
    transform.SetLocalScale(localScale);
}

void SaveCodec<TransformRecord>::Write(SaveWriter& writer, const TransformRecord& record) {
    writer.BeginRecord();
    writer.WriteMember("__id", record.id);
    writer.WriteMember("goID", record.goID);
    writer.WriteMember("parent", record.parent);
    writer.WriteMember("localPosition", record.localPosition);
    writer.WriteMember("localRotation", record.localRotation);
    writer.WriteMember("localScale", record.localScale);
    writer.EndRecord();
}

void SaveCodec<TransformRecord>::Read(SaveReader& reader, TransformRecord& record) {
    // Clears what a reused record held, so a member absent from the file ends at its default: no
    // parent, a scale of one.
    record = {};
    if (!reader.BeginRecord()) {
        return;
    }
    // An empty name marks the end of the record. Members are matched by name, so their order in
    // the file does not matter, and an unknown name changes no field.
    for (std::string_view name = reader.NextMember(); !name.empty(); name = reader.NextMember()) {
        if (name == "__id") {
            reader.Read(record.id);
        } else if (name == "goID") {
            reader.Read(record.goID);
        } else if (name == "parent") {
            reader.Read(record.parent);
        } else if (name == "localPosition") {
            reader.Read(record.localPosition);
        } else if (name == "localRotation") {
            reader.Read(record.localRotation);
        } else if (name == "localScale") {
            reader.Read(record.localScale);
        }
    }
    reader.EndRecord();
}

} // namespace kindling
