#pragma once

#include "platform/data/field_codec.h"
#include "platform/sky/date_time.h"

namespace kindling {

/// A calendar moment as a designer field: [year, month, day] with hour, minute and second optional
/// ([2000, 1, 1, 8]). A date that does not exist is an error at its place.
template <>
struct FieldCodec<DateTime> {
    static std::string TypeName() { return "date and time"; }
    static void Read(const nlohmann::json& value, DateTime& out, FieldReadContext& context, const DataPlace& place);
    static nlohmann::ordered_json Write(const DateTime& value);
};

} // namespace kindling
