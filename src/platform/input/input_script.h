#pragma once

#include "platform/data/data_errors.h"
#include "platform/input/input_layer.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

/// A timed list of what the player does, for tests and the headless runner. One step a line:
///     at <when> <action>        <when>: a frame number (the first frame is 1) or seconds of real time ("1.5s")
/// actions:
///     press <key> [frames]      held for that many frames (default 1), then released
///     down <key> / up <key>     held from then on / released
///     axis <name> <value> [frames]   a device value on the axis from then on (or for that many frames)
///     cursor <x> <y>            the cursor moves there
///     lock none|locked|confined the cursor's lock
///     quit                      the application is asked to quit
///     hold <button> [frames]    a named button of the game's input set held for that many frames (default 1)
///     look <right> <up> [frames] the view turned by those degrees, spread evenly over the frames (default 1),
///                               through the "Mouse X" and "Mouse Y" axes
///     click <path>              the interface element at the path ("Canvas/Panel/Button", root name first) is
///                               clicked at its centre, through the event system as a finger would; an element
///                               missing or hidden at that time is skipped with a warning naming the line
/// Keys by name ("Space", "LeftShift", "Mouse0", "W") or code ("32"); names with spaces in double quotes
/// ("Mouse X"); "#" starts a comment. Steps due in the same frame happen in the order of their lines. A later step
/// on a key or axis replaces what an earlier one scheduled for it: the release of `press W 60` or the return to 0
/// of `axis X 1 60` does not happen once another step has set that key or axis.
class InputScript {
public:
    /// What the game tells the script about its own names: the key of a named button (none for a name it does not
    /// have). Without it, "hold" is an error.
    using ButtonKeys = std::function<std::optional<KeyCode>(std::string_view button)>;

    struct Step {
        enum class Kind { KeyDown, KeyUp, Axis, Cursor, Lock, Quit, Look, LookEnd, Click };
        int frame = 1;
        int line = 0;
        Kind kind = Kind::Quit;
        KeyCode key = KeyCode::None;
        /// The axis of an Axis step, the element's path of a Click.
        std::string axis;
        float value = 0.0f;
        float y = 0.0f;
        CursorLockMode lock = CursorLockMode::None;
        /// A look's length in frames.
        int frames = 1;
        /// The release or return to 0 that a press or a timed axis value schedules for itself.
        bool scheduled = false;
    };

    /// The axes a look moves.
    static constexpr const char* kLookX = "Mouse X";
    static constexpr const char* kLookY = "Mouse Y";

    /// Reads a script; each error names the file and the line. `frameTime` turns seconds into frames.
    static std::optional<InputScript> Parse(std::string_view text, const std::string& file, float frameTime,
                                            DataErrors& errors, const ButtonKeys& buttons = nullptr);
    static std::optional<InputScript> ReadFile(const std::string& path, float frameTime, DataErrors& errors,
                                               const ButtonKeys& buttons = nullptr);

    /// Every axis the script names must be one of the layer's; the errors name their lines.
    bool CheckAxes(const InputLayer& layer, DataErrors& errors) const;

    /// The steps, by frame and then by line.
    const std::vector<Step>& steps() const { return m_Steps; }
    const std::string& file() const { return m_File; }

private:
    /// Drops each scheduled step whose key or axis a later step set before it came due.
    void DropReplacedSchedules();

    std::string m_File;
    std::vector<Step> m_Steps;
};

/// Plays an input script into the layer, frame by frame.
class ScriptedInput : public InputBackend {
public:
    /// Degrees the view turns per unit of look axis in one frame; asked when a look begins. None or a value that is
    /// not above 0: a look cannot turn the view, and it is skipped with a warning.
    using LookScale = std::function<float()>;

    explicit ScriptedInput(InputScript script, LookScale lookScale = nullptr)
        : m_Script(std::move(script)), m_LookScale(std::move(lookScale)) {}
    void Sample(Engine& engine, InputLayer& layer) override;
    bool finished() const { return m_Next >= m_Script.steps().size(); }

private:
    void Click(Engine& engine, const InputScript::Step& step);

    InputScript m_Script;
    LookScale m_LookScale;
    size_t m_Next = 0;
};

} // namespace kindling
