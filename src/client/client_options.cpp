/*
 * Reads the client's command line and builds its help text on top of the headless program's.
 * ParseClientOptions picks out the window options itself and hands the rest to ParseOptions, so
 * the shared options are parsed in one place. Texts that come back naming the headless program are
 * reworded for the client.
 */
#include "client/client_options.h"

#include <charconv>

namespace kindling {

namespace {

// Both numbers must use up their whole side of the first 'x': "1280x720" passes, while
// "1280x720x2", "x720" and "1280x" fail. The outputs may already be changed when it returns false,
// so they are to be used only on success.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const char* begin = text.data();
    const auto w = std::from_chars(begin, begin + x, width);
    const auto h = std::from_chars(begin + x + 1, begin + text.size(), height);
    return w.ec == std::errc() && w.ptr == begin + x && h.ec == std::errc() && h.ptr == begin + text.size() &&
           width >= 64 && height >= 64 && width <= 16384 && height <= 16384;
}

} // namespace

std::string ClientUsageText() {
    std::string usage = UsageText();
    usage.replace(0, usage.find('\n'), "usage: kindling-client [options]");
    const size_t blurb = usage.find("Runs the game headless");
    // If the paragraph or the blank line after it is not found, blurbEnd is npos and the text is
    // left as it is.
    const size_t blurbEnd = blurb == std::string::npos ? blurb : usage.find("\n\n", blurb);
    if (blurbEnd != std::string::npos) {
        usage.replace(blurb, blurbEnd - blurb,
                      "Runs the game in a window with the real clock: keyboard, mouse and the on-screen touch\n"
                      "controls steer it, F3 shows the frame overlay. Takes the options of kindling, and:");
    }
    usage += "  --size WxH             the window's size in pixels (default 1280x720)\n"
             "  --fullscreen           fill the screen\n"
             "  --screenshot FILE      draw --frames frames (default 60), write the last as a PNG and exit\n";
    return usage;
}

ClientParseResult ParseClientOptions(const std::vector<std::string>& arguments) {
    ClientParseResult result;
    std::vector<std::string> common;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--fullscreen") {
            result.options.fullscreen = true;
        } else if (arg == "--size" || arg == "--screenshot") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                result.error = "option " + arg + " needs " + (arg == "--size" ? "a size WxH" : "a file");
                return result;
            }
            // Stepping past the value here keeps it from being read as an option on the next turn.
            const std::string& value = arguments[++i];
            if (arg == "--screenshot") {
                result.options.screenshot = value;
            } else if (!ParseSize(value, result.options.width, result.options.height)) {
                result.error = "--size takes WIDTHxHEIGHT in pixels, each 64 to 16384, not \"" + value + "\"";
                return result;
            }
        } else {
            common.push_back(arg);
        }
    }
    // Errors in the client's own options are reported first, as the loop returns before this call.
    ParseResult parsed = ParseOptions(common);
    if (!parsed.error.empty()) {
        const size_t see = parsed.error.find("(see kindling --help)");
        if (see != std::string::npos) {
            // The 21 is the length of the phrase searched for above; the two must change together.
            parsed.error.replace(see, 21, "(see kindling-client --help)");
        }
        result.error = parsed.error;
        return result;
    }
    result.options.run = parsed.options;
    // The default fills in only a missing --frames; with --frames 10 the tenth frame is the
    // picture.
    if (!result.options.screenshot.empty() && !result.options.run.frames) {
        result.options.run.frames = 60;
    }
    return result;
}

} // namespace kindling
