/*
 * Checks the names and unpacks the compound values found in designer data, on behalf of the
 * templates in field_codec.h. The name checks look a name up through the read context and add the
 * error themselves. The detail readers know nothing of the context: they return false, ReadCurve
 * with a problem text as well, and leave ReadFieldValue to report it with its place. ReadColor and
 * ReadCurve both take their numbers through ReadFloats.
 */
#include "platform/data/field_codec.h"

#include "platform/data/asset_catalog.h"
#include "platform/data/object_scope.h"
#include "platform/data/template_library.h"

namespace kindling {

// Null means the error has already been added, so a caller must not report it again.
GameObject* ResolveObjectPath(const FieldReadContext& context, const std::string& path, const DataPlace& place) {
    if (!context.objects) {
        context.errors.Add(place, "no objects can be named here");
        return nullptr;
    }
    std::string problem;
    GameObject* object = context.objects->Resolve(path, problem);
    if (!object) {
        context.errors.Add(place, problem);
    }
    return object;
}

bool CheckTemplateName(const FieldReadContext& context, const std::string& name, const DataPlace& place) {
    // Without a template library no name can be confirmed, so each one counts as unknown instead
    // of passing unchecked.
    if (!context.templates || !context.templates->Has(name)) {
        context.errors.Add(place, "unknown template \"" + name + "\"");
        return false;
    }
    return true;
}

bool CheckAssetName(const FieldReadContext& context, const char* kind, const std::string& name,
                    const DataPlace& place) {
    if (!context.assets || !context.assets->Has(kind, name)) {
        context.errors.Add(place, "unknown " + std::string(kind) + " \"" + name + "\"");
        return false;
    }
    return true;
}

std::string DescribeJsonValue(const nlohmann::json& value) {
    // The replace handler turns invalid UTF-8 into a substitute character; the default one would
    // throw while an error line is being built.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

namespace detail {

namespace {

bool IsFloat(const nlohmann::json& value) {
    if (!value.is_number()) {
        return false;
    }
    // Tested as a double, since 1e39 is finite there but lies beyond the largest float, and the
    // later cast needs a value in range.
    const double n = value.get<double>();
    return std::isfinite(n) && std::fabs(n) <= std::numeric_limits<float>::max();
}

} // namespace

// Arrays are taken by position and objects by the first `count` of `names`. On false, `out` may be
// partly filled, so callers pass a local buffer and use it only on success.
bool ReadFloats(const nlohmann::json& value, float* out, size_t count, const char* const* names) {
    if (value.is_array()) {
        if (value.size() != count) {
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (!IsFloat(value[i])) {
                return false;
            }
            out[i] = static_cast<float>(value[i].get<double>());
        }
        return true;
    }
    if (value.is_object()) {
        if (value.size() != count) {
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            // With the size equal to `count`, finding each name also proves that there is no extra
            // or misspelt key.
            const auto it = value.find(names[i]);
            if (it == value.end() || !IsFloat(*it)) {
                return false;
            }
            out[i] = static_cast<float>(it->get<double>());
        }
        return true;
    }
    return false;
}

bool ReadColor(const nlohmann::json& value, Color& out) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return false;
        }
        float parts[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // Each pass takes two hex digits: "#FF8000" gives 255, 128 and 0, so 1.0, about 0.502 and
        // 0.0. With seven characters the loop ends after three passes and alpha stays 1.
        for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            int byte = 0;
            for (size_t j = 1 + i * 2; j < 3 + i * 2; ++j) {
                const char c = text[j];
                const int digit = c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
                if (digit < 0) {
                    return false;
                }
                byte = byte * 16 + digit;
            }
            parts[i] = static_cast<float>(byte) / 255.0f;
        }
        out = Color(parts[0], parts[1], parts[2], parts[3]);
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    float parts[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Other kinds of value count as 0 and are refused below; with three numbers alpha keeps its 1.
    const size_t count = value.is_array() || value.is_object() ? value.size() : 0;
    if ((count != 3 && count != 4) || !ReadFloats(value, parts, count, names)) {
        return false;
    }
    out = Color(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

bool ReadCurve(const nlohmann::json& value, AnimationCurve& out, std::string& problem) {
    if (!value.is_array()) {
        problem = "expected AnimationCurve (a list of keys), not " + DescribeJsonValue(value);
        return false;
    }
    static const char* const names[] = {"time", "value", "inTangent", "outTangent"};
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < value.size(); ++i) {
        const auto& key = value[i];
        float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const size_t count = key.is_array() || key.is_object() ? key.size() : 0;
        // A key of two numbers leaves both tangents at 0.
        if ((count != 2 && count != 4) || !ReadFloats(key, parts, count, names)) {
            problem = "key " + std::to_string(i) + ": expected [time, value] or [time, value, in, out], not " +
                      DescribeJsonValue(key);
            return false;
        }
        // Equal times are refused too: after a key at 0.5 the next must lie above 0.5.
        if (!keys.empty() && !(parts[0] > keys.back().time)) {
            problem = "key " + std::to_string(i) + ": keys must be in increasing time";
            return false;
        }
        keys.push_back({parts[0], parts[1], parts[2], parts[3]});
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

} // namespace detail

} // namespace kindling
