/*
 * Converts a LayerMask between JSON and its 32 bits, using the current engine's layer table to
 * match names with bit positions. Reading assigns the result only once the whole value is
 * understood, so a refused value leaves the field as it was. Writing prefers names and falls back
 * to the plain number, a form that reading accepts too.
 */
#include "platform/data/layer_mask_field.h"

#include "platform/engine/engine.h"

namespace kindling {

void FieldCodec<LayerMask>::Read(const nlohmann::json& value, LayerMask& out, FieldReadContext& context,
                                 const DataPlace& place) {
    // A negative number, or one above 32 bits, fails this test and gets the error below.
    if (value.is_number_unsigned() && value.get<uint64_t>() <= 0xFFFFFFFFull) {
        out = LayerMask(static_cast<uint32_t>(value.get<uint64_t>()));
        return;
    }
    if (!value.is_array()) {
        context.errors.Add(place, "expected a list of layer names or the mask's bits, not " + DescribeJsonValue(value));
        return;
    }
    const LayerTable& layers = Engine::Current().layers();
    uint32_t bits = 0;
    std::string unknown;
    for (const nlohmann::json& name : value) {
        const int layer = name.is_string() ? layers.NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) {
            unknown += (unknown.empty() ? "" : ", ") + DescribeJsonValue(name);
            continue;
        }
        // Layers 0 and 3 give 1 | 8 = 9; an empty list gives an empty mask.
        bits |= 1u << layer;
    }
    // One line for the field, however many names are wrong: a broken layer table shows once here.
    if (!unknown.empty()) {
        context.errors.Add(place, "unknown layers " + unknown);
        return;
    }
    out = LayerMask(bits);
}

nlohmann::ordered_json FieldCodec<LayerMask>::Write(const LayerMask& mask) {
    const LayerTable& layers = Engine::Current().layers();
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (int layer = 0; layer < LayerTable::kCount; ++layer) {
        if (!mask.Contains(layer)) {
            continue;
        }
        const std::string& name = layers.LayerToName(layer);
        // Names gathered so far are dropped, since Read refuses a list that mixes names and
        // numbers.
        if (name.empty()) {
            return nlohmann::ordered_json(mask.value); // an unnamed layer has only its bit
        }
        names.push_back(name);
    }
    return names;
}

} // namespace kindling
