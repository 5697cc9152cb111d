#include "platform/data/layer_mask_field.h"

#include "platform/engine/engine.h"

namespace kindling {

void FieldCodec<LayerMask>::Read(const nlohmann::json& value, LayerMask& out, FieldReadContext& context,
                                 const DataPlace& place) {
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
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& name = value[i];
        const int layer = name.is_string() ? layers.NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) {
            context.errors.Add(place.Index(i), "unknown layer " + DescribeJsonValue(name));
            ok = false;
            continue;
        }
        bits |= 1u << layer;
    }
    if (ok) {
        out = LayerMask(bits);
    }
}

nlohmann::ordered_json FieldCodec<LayerMask>::Write(const LayerMask& mask) {
    const LayerTable& layers = Engine::Current().layers();
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (int layer = 0; layer < LayerTable::kCount; ++layer) {
        if (!mask.Contains(layer)) {
            continue;
        }
        const std::string& name = layers.LayerToName(layer);
        if (name.empty()) {
            return nlohmann::ordered_json(mask.value); // an unnamed layer has only its bit
        }
        names.push_back(name);
    }
    return names;
}

} // namespace kindling
