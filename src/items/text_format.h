#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kindling {

/// Formats `{0}`, `{1}`, ... placeholders with the arguments; `{{` and `}}` are literal braces. Anything else in
/// braces, an unmatched brace or an index without an argument makes the whole text malformed: the result is then
/// false and `out` is empty. Nothing is ever handed to a printf-style formatter.
bool FormatIndexed(std::string_view text, const std::vector<std::string>& arguments, std::string& out);

} // namespace kindling
