/*
 * Removes known rich-text tags in one pass from left to right, without checking that opening and
 * closing tags pair up.
 */
#include "platform/ui/text.h"

namespace kindling {

std::string Text::StripMarkup(std::string_view text) {
    static constexpr std::string_view kTags[] = {"b", "i", "size", "color", "material"};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                if (!tag.empty() && tag.front() == '/') {
                    tag.remove_prefix(1);
                }
                // Without '=' the whole tag is the name; "size=20" is cut to "size".
                const size_t end = tag.find('=');
                const std::string_view name = tag.substr(0, end);
                bool known = false;
                for (const std::string_view k : kTags) {
                    known = known || name == k;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the '<' of an unknown tag is copied before scanning resumes, so "<<b>" gives "<".
        out += text[i];
        ++i;
    }
    return out;
}

} // namespace kindling
