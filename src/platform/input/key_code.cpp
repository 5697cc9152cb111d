/*
 * Converts key codes to names and back. KeyCodeName is the single source: it tries the letters,
 * then the table of single names, then the numbered runs, and returns an empty view for a code
 * without a name. ParseKeyCode and EnumNamesOf both go through the codes below kKeyCodeCount and
 * ask KeyCodeName about them, so a name added to one of the tables shows up in all three
 * functions.
 */
#include "platform/input/key_code.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace kindling {

namespace {

struct NamedKey {
    KeyCode key;
    const char* name;
};

// Searched from the top, so the first row with a matching code decides the name. Letters and
// numbered keys are left out because KeyCodeName handles them separately.
constexpr NamedKey kNamedKeys[] = {
    {KeyCode::None, "None"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Clear, "Clear"},
    {KeyCode::Return, "Return"},
    {KeyCode::Pause, "Pause"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Exclaim, "Exclaim"},
    {KeyCode::DoubleQuote, "DoubleQuote"},
    {KeyCode::Hash, "Hash"},
    {KeyCode::Dollar, "Dollar"},
    {KeyCode::Percent, "Percent"},
    {KeyCode::Ampersand, "Ampersand"},
    {KeyCode::Quote, "Quote"},
    {KeyCode::LeftParen, "LeftParen"},
    {KeyCode::RightParen, "RightParen"},
    {KeyCode::Asterisk, "Asterisk"},
    {KeyCode::Plus, "Plus"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"},
    {KeyCode::Colon, "Colon"},
    {KeyCode::Semicolon, "Semicolon"},
    {KeyCode::Less, "Less"},
    {KeyCode::Equals, "Equals"},
    {KeyCode::Greater, "Greater"},
    {KeyCode::Question, "Question"},
    {KeyCode::At, "At"},
    {KeyCode::LeftBracket, "LeftBracket"},
    {KeyCode::Backslash, "Backslash"},
    {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::Caret, "Caret"},
    {KeyCode::Underscore, "Underscore"},
    {KeyCode::BackQuote, "BackQuote"},
    {KeyCode::LeftCurlyBracket, "LeftCurlyBracket"},
    {KeyCode::Pipe, "Pipe"},
    {KeyCode::RightCurlyBracket, "RightCurlyBracket"},
    {KeyCode::Tilde, "Tilde"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::KeypadPeriod, "KeypadPeriod"},
    {KeyCode::KeypadDivide, "KeypadDivide"},
    {KeyCode::KeypadMultiply, "KeypadMultiply"},
    {KeyCode::KeypadMinus, "KeypadMinus"},
    {KeyCode::KeypadPlus, "KeypadPlus"},
    {KeyCode::KeypadEnter, "KeypadEnter"},
    {KeyCode::KeypadEquals, "KeypadEquals"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::Numlock, "Numlock"},
    {KeyCode::CapsLock, "CapsLock"},
    {KeyCode::ScrollLock, "ScrollLock"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightCommand, "RightCommand"},
    {KeyCode::LeftCommand, "LeftCommand"},
    {KeyCode::LeftWindows, "LeftWindows"},
    {KeyCode::RightWindows, "RightWindows"},
    {KeyCode::AltGr, "AltGr"},
    {KeyCode::Help, "Help"},
    {KeyCode::Print, "Print"},
    {KeyCode::SysReq, "SysReq"},
    {KeyCode::Break, "Break"},
    {KeyCode::Menu, "Menu"},
};

/// Names of the keys that come in numbered runs ("Alpha3", "F12", "Mouse1", "Keypad7", "JoystickButton2").
struct KeyRun {
    const char* prefix;
    // Code of the first key in the run; the others follow without gaps.
    int first;
    int count;
    // Number written after the prefix for the first key. The F run starts at 1, so code 282 is
    // "F1" and code 296, the last of 15, is "F15".
    int firstNumber;
};

// The ranges must not overlap, or a later run would overwrite the names of an earlier one. Each
// must also end below kKeyCodeCount, because the name array is filled without a bounds check.
constexpr KeyRun kRuns[] = {
    {"Alpha", 48, 10, 0}, {"Keypad", 256, 10, 0},         {"F", 282, 15, 1},
    {"Mouse", 323, 7, 0}, {"JoystickButton", 330, 10, 0},
};

} // namespace

// The returned view points at a literal or at a static string, so it stays valid after the call.
std::string_view KeyCodeName(KeyCode key) {
    const int code = static_cast<int>(key);
    // Codes 97 to 122 map to capital letters: 119 - 97 = 22 picks "W".
    if (code >= 97 && code <= 122) {
        static constexpr const char* kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                   "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        return kLetters[code - 97];
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) {
            return named.name;
        }
    }
    // Built on the first call that gets this far and kept from then on. Codes outside the runs
    // keep an empty string, which is how a key without a name is reported.
    static const auto kRunNames = [] {
        std::array<std::string, kKeyCodeCount> names;
        for (const KeyRun& run : kRuns) {
            for (int i = 0; i < run.count; ++i) {
                names[static_cast<size_t>(run.first + i)] = run.prefix + std::to_string(run.firstNumber + i);
            }
        }
        return names;
    }();
    if (code >= 0 && code < kKeyCodeCount) {
        return kRunNames[static_cast<size_t>(code)];
    }
    return {};
}

std::optional<KeyCode> ParseKeyCode(std::string_view text) {
    // Without this check an empty text would equal the empty name of the first unnamed code in the
    // search below.
    if (text.empty()) {
        return std::nullopt;
    }
    int number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    // Text that is a number as a whole is taken as a code, so "3" means code 3 and not "Alpha3".
    // The code must be in range and have a name; there is no second try as a name.
    if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
        if (number < 0 || number >= kKeyCodeCount || KeyCodeName(static_cast<KeyCode>(number)).empty()) {
            return std::nullopt;
        }
        return static_cast<KeyCode>(number);
    }
    // The comparison is exact, including case: "space" does not find "Space".
    for (int code = 0; code < kKeyCodeCount; ++code) {
        if (KeyCodeName(static_cast<KeyCode>(code)) == text) {
            return static_cast<KeyCode>(code);
        }
    }
    return std::nullopt;
}

// The argument only selects the overload by its type; its value is not used. The list is built
// once, and the returned span refers to that static vector.
std::span<const EnumName> EnumNamesOf(KeyCode) {
    static const auto kNames = [] {
        std::vector<EnumName> names;
        for (int code = 0; code < kKeyCodeCount; ++code) {
            const std::string_view name = KeyCodeName(static_cast<KeyCode>(code));
            if (!name.empty()) {
                // Passing data() drops the length. That works because each name is a whole
                // null-terminated literal or std::string, not a slice of one.
                names.push_back({name.data(), code});
            }
        }
        return names;
    }();
    return kNames;
}

} // namespace kindling
