#pragma once

#include <initializer_list>
#include <string>

namespace kindling {

/// Shortest text that reads back to the same float ("0.1", "18.75", "2"), independent of the locale.
std::string FormatFloat(float value);
/// Shortest round-trip text of a double.
std::string FormatDouble(double value);
/// Fixed notation with `decimals` digits after the point, independent of the locale.
std::string FormatFixed(float value, int decimals);
/// "(a, b, c)" with each value in fixed notation.
std::string FormatTuple(std::initializer_list<float> values, int decimals);

} // namespace kindling
