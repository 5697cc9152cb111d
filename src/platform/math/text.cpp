/*
 * Number formatting built on std::to_chars, with one template behind both shortest-form functions.
 * Fixed notation borrows that template for NaN and the infinities, and a tuple is its values in
 * fixed notation joined by commas.
 */
#include "platform/math/text.h"

#include <charconv>
#include <cmath>

namespace kindling {

namespace {

template <typename T>
std::string Shortest(T value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FormatFloat(float value) {
    return Shortest(value);
}

std::string FormatDouble(double value) {
    return Shortest(value);
}

std::string FormatFixed(float value, int decimals) {
    if (std::isnan(value) || std::isinf(value)) {
        return Shortest(value);
    }
    // The largest float has 39 digits before the point, so sign, digits and point take up to 41
    // characters and leave 87 for `decimals`.
    char buffer[128];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // A value that rounds to zero prints without a sign: a status line never shows "-0.00".
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        // -0.001 at two decimals arrives here as "-0.00" and leaves as "0.00"; "-0.01" keeps its
        // sign because of the 1.
        text.erase(0, 1);
    }
    return text;
}

std::string FormatTuple(std::initializer_list<float> values, int decimals) {
    std::string text = "(";
    bool first = true;
    for (float v : values) {
        if (!first) {
            text.append(", ");
        }
        first = false;
        text.append(FormatFixed(v, decimals));
    }
    text.push_back(')');
    return text;
}

} // namespace kindling
