/*
 * Expands numbered placeholders in one pass over the text, building the result aside and handing
 * it over only when the whole text proved well formed.
 */
#include "items/text_format.h"

namespace kindling {

bool FormatIndexed(std::string_view text, const std::vector<std::string>& arguments, std::string& out) {
    out.clear();
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                result += '}';
                ++i;
                continue;
            }
            return false;
        }
        if (c != '{') {
            result += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            result += '{';
            ++i;
            continue;
        }
        size_t j = i + 1;
        size_t index = 0;
        bool digits = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            index = index * 10 + static_cast<size_t>(text[j] - '0');
            // With 2 arguments, "{12}" stops here at 12 > 2; an index equal to the count gets past
            // and is refused by the check after the loop.
            if (index > arguments.size()) {
                return false; // also keeps the number from overflowing
            }
            digits = true;
            ++j;
        }
        if (!digits || j >= text.size() || text[j] != '}' || index >= arguments.size()) {
            return false;
        }
        result += arguments[index];
        // Leaves i on the closing brace, which the loop's ++i then steps over.
        i = j;
    }
    out = std::move(result);
    return true;
}

} // namespace kindling
