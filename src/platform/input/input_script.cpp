/*
 * Turns a text script into a list of timed input steps and plays that list into an InputLayer as
 * frames pass. ReadFile loads the text and hands it to Parse, which splits a line into words,
 * checks them, appends one or two steps, sorts the list by frame and line, and then lets
 * DropReplacedSchedules remove releases that a later step overrides. ScriptedInput::Sample walks
 * the finished list with the index m_Next, which moves forward only, so it relies on the sorted
 * order. CheckAxes is a separate pass for the caller, because Parse has no layer to look axis
 * names up in.
 */
#include "platform/input/input_script.h"

#include "platform/data/data_folder.h"
#include "platform/engine/engine.h"
#include "platform/ui/pointer_driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>

namespace kindling {

namespace {

using Step = InputScript::Step;

/// Splits a line into words; double quotes keep spaces inside a word, "#" outside quotes ends the line.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& problem) {
    // The caller reuses one vector for all lines, so the words of the line before must go first.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // A quote opens a new word even right after other text: `axis"Mouse X"` gives the two
            // words axis and Mouse X. There is no escape, so a word cannot contain a double quote.
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) {
                problem = "a quoted name is not closed";
                return false;
            }
            // An empty pair of quotes adds an empty word, so callers cannot assume that a word has
            // a first or last character.
            words.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
                   line[end] != '#' && line[end] != '"') {
                ++end;
            }
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// Succeeds only if the number takes up the whole text, so "12x", "" and "+5" are refused.
// std::from_chars ignores the locale and reports overflow as an error instead of wrapping.
bool ParseInt(const std::string& text, int& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Follows the same whole-text rule as ParseInt. The isfinite test is needed because
// std::from_chars accepts "inf" and "nan", which would otherwise reach the axis values.
bool ParseFloat(const std::string& text, float& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(out);
}

// Limits both a start frame and a length. Their sum is at most 2^29 + 2^29 = 2^30, which still
// fits an int, so adding a length to step.frame cannot overflow.
constexpr int kMaxFrame = 1 << 29;
constexpr size_t kMaxScriptBytes = size_t{64} << 20;

} // namespace

std::optional<InputScript> InputScript::ReadFile(const std::string& path, float frameTime, DataErrors& errors,
                                                 const ButtonKeys& buttons) {
    std::error_code error;
    // The overload with an error code does not throw. If the query fails it returns false, and the
    // read below then reports the problem.
    if (std::filesystem::is_directory(path, error)) {
        errors.AddLine(path + ": is a folder, not an input script");
        return std::nullopt;
    }
    std::string text;
    // The user named it, so a pipe (`--input <(...)`) is read to its end; a device that never ends is cut off.
    switch (DataFolder::ReadFile(path, text, kMaxScriptBytes)) {
    case DataFolder::ReadResult::Read:
        return Parse(text, path, frameTime, errors, buttons);
    case DataFolder::ReadResult::TooLong:
        errors.AddLine(path + ": the input script does not end within " + std::to_string(kMaxScriptBytes >> 20) +
                       " MiB");
        return std::nullopt;
    case DataFolder::ReadResult::NotRegular:
    case DataFolder::ReadResult::Failed:
        break;
    }
    // Reached only through the break above, for a path that is not regular or a read that failed;
    // the other results have already returned.
    errors.AddLine(path + ": the input script is missing or cannot be read");
    return std::nullopt;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& file, float frameTime,
                                              DataErrors& errors, const ButtonKeys& buttons) {
    InputScript script;
    script.m_File = file;
    // The caller's error list may already hold reports, so success is judged by whether this
    // number has grown by the end.
    const size_t before = errors.reports();
    std::vector<std::string> words;
    int lineNumber = 0;
    size_t start = 0;
    // With <= an empty text still counts as one empty line. On the last line end equals
    // text.size(), so start becomes size + 1 and the loop stops; a closing newline just adds one
    // empty line.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Records the problem and leaves control to the caller, which goes on to the next line.
        // One run therefore lists the faults of several lines, though at most one for each line.
        auto fail = [&](const std::string& problem) {
            errors.AddLine(file + ": line " + std::to_string(lineNumber) + ": " + problem);
        };
        std::string problem;
        if (!SplitWords(line, words, problem)) {
            fail(problem);
            continue;
        }
        if (words.empty()) {
            continue;
        }
        // Having at least three words makes words[1] and words[2] valid and keeps the unsigned
        // subtraction for argc below from wrapping.
        if (words[0] != "at" || words.size() < 3) {
            fail("expected \"at <frame or seconds> <action> ...\"");
            continue;
        }
        // A fresh step for each line resets the fields that an action leaves alone, such as
        // scheduled and frames.
        Step step;
        step.line = lineNumber;
        const std::string& when = words[1];
        // A trailing "s" selects seconds. With a frameTime of 0.02, "0.03s" gives 1.5 and rounds
        // up to frame 2, while "0s" is raised to frame 1. The small amount subtracted before
        // rounding up keeps a quotient such as 75.000001 at frame 75 instead of 76.
        if (!when.empty() && when.back() == 's') {
            float seconds = 0.0f;
            // The quotient is compared with kMaxFrame before the cast, since casting a float too
            // large for an int is undefined behaviour.
            if (!ParseFloat(when.substr(0, when.size() - 1), seconds) || seconds < 0.0f ||
                seconds / frameTime > kMaxFrame) {
                fail("\"" + when + "\" is not a time in seconds");
                continue;
            }
            // The first frame whose clock has reached the time.
            step.frame = std::max(1, static_cast<int>(std::ceil(seconds / frameTime - 1e-4)));
        } else if (!ParseInt(when, step.frame) || step.frame < 1 || step.frame > kMaxFrame) {
            fail("\"" + when + "\" is not a frame number (1 or more) nor seconds (\"2.5s\")");
            continue;
        }
        const std::string& action = words[2];
        const size_t argc = words.size() - 3;
        auto arg = [&](size_t i) -> const std::string& { return words[3 + i]; };
        // Reads an optional frame count. A missing word gives 1 and counts as success; a word that
        // is present must parse and lie between 1 and kMaxFrame.
        auto frames = [&](size_t i, int& out) {
            out = 1;
            if (argc <= i) {
                return true;
            }
            if (!ParseInt(arg(i), out) || out < 1 || out > kMaxFrame) {
                fail("\"" + arg(i) + "\" is not a number of frames (1 or more)");
                return false;
            }
            return true;
        };
        auto key = [&](size_t i, KeyCode& out) {
            const auto parsed = ParseKeyCode(arg(i));
            if (!parsed) {
                fail("unknown key \"" + arg(i) + "\"");
                return false;
            }
            out = *parsed;
            return true;
        };
        // The word count is part of the condition, so a press with too few or too many words falls
        // through to the last branches, which report it. `at 10 press Space 3` adds a KeyDown at
        // frame 10 and a KeyUp at frame 13, so the key is down for frames 10, 11 and 12.
        if (action == "press" && (argc == 1 || argc == 2)) {
            int held = 1;
            if (!key(0, step.key) || !frames(1, held)) {
                continue;
            }
            step.kind = Step::Kind::KeyDown;
            script.m_Steps.push_back(step);
            step.kind = Step::Kind::KeyUp;
            step.frame += held;
            // This flag is what lets DropReplacedSchedules tell an automatic release from an
            // explicit `up`. It is set after the first push_back, so the KeyDown copy stays
            // unmarked.
            step.scheduled = true;
            script.m_Steps.push_back(step);
        } else if ((action == "down" || action == "up") && argc == 1) {
            if (!key(0, step.key)) {
                continue;
            }
            step.kind = action == "down" ? Step::Kind::KeyDown : Step::Kind::KeyUp;
            script.m_Steps.push_back(step);
        } else if (action == "axis" && (argc == 2 || argc == 3)) {
            int held = 0;
            if (!ParseFloat(arg(1), step.value)) {
                fail("\"" + arg(1) + "\" is not a number");
                continue;
            }
            // Unlike a press, a missing count does not mean one frame here: the value then stays
            // until another step changes it. `at 5 axis X 1 60` sets 1 at frame 5 and 0 at frame
            // 65.
            if (argc == 3 && !frames(2, held)) {
                continue;
            }
            step.kind = Step::Kind::Axis;
            step.axis = arg(0);
            script.m_Steps.push_back(step);
            if (argc == 3) {
                step.frame += held;
                step.value = 0.0f;
                step.scheduled = true;
                script.m_Steps.push_back(step);
            }
        } else if (action == "cursor" && argc == 2) {
            if (!ParseFloat(arg(0), step.value) || !ParseFloat(arg(1), step.y)) {
                fail("expected \"cursor <x> <y>\" with two numbers");
                continue;
            }
            step.kind = Step::Kind::Cursor;
            script.m_Steps.push_back(step);
        } else if (action == "lock" && argc == 1) {
            const std::string& mode = arg(0);
            if (mode != "none" && mode != "locked" && mode != "confined") {
                fail("unknown lock \"" + mode + "\" (none, locked or confined)");
                continue;
            }
            step.kind = Step::Kind::Lock;
            step.lock = mode == "none"     ? CursorLockMode::None
                        : mode == "locked" ? CursorLockMode::Locked
                                           : CursorLockMode::Confined;
            script.m_Steps.push_back(step);
        } else if (action == "hold" && (argc == 1 || argc == 2)) {
            int held = 1;
            // The callback may be empty, and calling an empty std::function throws, so it is
            // tested first. An empty callback and an unknown name both end in the error below,
            // which adds a hint for the first case.
            const std::optional<KeyCode> found = buttons ? buttons(arg(0)) : std::nullopt;
            if (!found) {
                fail("unknown button \"" + arg(0) + "\"" + (buttons ? "" : " (no input set names buttons here)"));
                continue;
            }
            if (!frames(1, held)) {
                continue;
            }
            step.key = *found;
            step.kind = Step::Kind::KeyDown;
            script.m_Steps.push_back(step);
            step.kind = Step::Kind::KeyUp;
            step.frame += held;
            step.scheduled = true;
            script.m_Steps.push_back(step);
        } else if (action == "look" && (argc == 2 || argc == 3)) {
            if (!ParseFloat(arg(0), step.value) || !ParseFloat(arg(1), step.y)) {
                fail("expected \"look <degrees right> <degrees up> [frames]\" with two numbers");
                continue;
            }
            // The length is stored in the step itself because Sample needs it later to divide the
            // turn.
            if (!frames(2, step.frames)) {
                continue;
            }
            step.kind = Step::Kind::Look;
            script.m_Steps.push_back(step);
            // `at 10 look 90 0 30` starts at frame 10 and ends at frame 40. The end is not marked
            // as scheduled, and neither look kind is handled by DropReplacedSchedules, so a later
            // axis step does not cancel it.
            step.kind = Step::Kind::LookEnd;
            step.frame += step.frames;
            script.m_Steps.push_back(step);
        } else if (action == "click" && argc == 1) {
            // The path can be empty when the script has a bare pair of quotes.
            if (arg(0).empty()) {
                fail("a click needs the path of an interface element");
                continue;
            }
            step.kind = Step::Kind::Click;
            step.axis = arg(0);
            script.m_Steps.push_back(step);
        } else if (action == "quit" && argc == 0) {
            step.kind = Step::Kind::Quit;
            script.m_Steps.push_back(step);
        } else if (action == "press" || action == "down" || action == "up" || action == "axis" || action == "cursor" ||
                   action == "lock" || action == "quit" || action == "hold" || action == "look" || action == "click") {
            // Reached when the action is known but no branch above accepted its word count. A new
            // action has to be added to this condition too, or a wrong count would be reported as
            // an unknown action.
            fail("wrong number of words for \"" + action + "\"");
        } else {
            fail("unknown action \"" + action + "\"");
        }
    }
    // One bad line rejects the whole script, so a caller never gets a partial list.
    if (errors.reports() != before) {
        return std::nullopt;
    }
    std::stable_sort(script.m_Steps.begin(), script.m_Steps.end(), [](const Step& a, const Step& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.line < b.line;
    });
    // Has to come after the sort, since it takes a step's position in the list as its place in
    // time.
    script.DropReplacedSchedules();
    return script;
}

// Walks the sorted steps and remembers for each key or axis the automatic end still to come. With
// `at 1 press W 60` and then `at 10 down W`, the list is down 1, down 10, up 61: the first step
// makes index 2 pending, the second drops it, and W stays held after frame 61.
void InputScript::DropReplacedSchedules() {
    // What each key or axis has scheduled and not yet done, by the index of that step.
    std::map<std::string, size_t> pending;
    std::vector<bool> dropped(m_Steps.size(), false);
    std::unordered_map<int, size_t> scheduledOfLine;
    for (size_t i = 0; i < m_Steps.size(); ++i) {
        if (m_Steps[i].scheduled) {
            scheduledOfLine.emplace(m_Steps[i].line, i);
        }
    }
    for (size_t i = 0; i < m_Steps.size(); ++i) {
        const Step& step = m_Steps[i];
        if (step.kind != Step::Kind::KeyDown && step.kind != Step::Kind::KeyUp && step.kind != Step::Kind::Axis) {
            continue;
        }
        // The prefixes keep the two groups apart, so an axis named "32" does not collide with the
        // key of code 32.
        const std::string target =
            step.kind == Step::Kind::Axis ? "axis " + step.axis : "key " + std::to_string(static_cast<int>(step.key));
        const auto it = pending.find(target);
        if (step.scheduled) {
            // The entry is cleared only if it still refers to this step. After `at 1 press W 60`
            // and `at 10 press W 60`, the release at 61 has been dropped and the pending one is
            // that of frame 70, which must survive.
            if (it != pending.end() && it->second == i) {
                pending.erase(it);
            }
            continue;
        }
        // An explicit step cancels the pending end before it registers its own, so at most one end
        // is pending for each target.
        if (it != pending.end()) {
            dropped[it->second] = true;
            pending.erase(it);
        }
        // A press's release (or a timed value's end) is the scheduled step of its line: one step a line.
        if (const auto follower = scheduledOfLine.find(step.line); follower != scheduledOfLine.end()) {
            pending[target] = follower->second;
        }
    }
    // Closes the gaps in place and keeps the order, which Sample depends on. The index test avoids
    // moving a step onto itself.
    size_t kept = 0;
    for (size_t i = 0; i < m_Steps.size(); ++i) {
        if (!dropped[i]) {
            if (kept != i) {
                m_Steps[kept] = std::move(m_Steps[i]);
            }
            ++kept;
        }
    }
    m_Steps.resize(kept);
}

bool InputScript::CheckAxes(const InputLayer& layer, DataErrors& errors) const {
    bool ok = true;
    // Holds the line reported last, so the two steps of a timed axis value do not repeat the same
    // error back to back. Lines count from 1, so 0 matches none.
    int reported = 0;
    for (const Step& step : m_Steps) {
        if (step.kind == Step::Kind::Axis && !layer.HasAxis(step.axis) && step.line != reported) {
            errors.AddLine(m_File + ": line " + std::to_string(step.line) + ": unknown axis \"" + step.axis + "\"");
            reported = step.line;
            ok = false;
        }
        if (step.kind == Step::Kind::Look && (!layer.HasAxis(kLookX) || !layer.HasAxis(kLookY)) &&
            step.line != reported) {
            errors.AddLine(m_File + ": line " + std::to_string(step.line) + ": a look needs the axes \"" + kLookX +
                           "\" and \"" + kLookY + "\"");
            reported = step.line;
            ok = false;
        }
    }
    return ok;
}

// Looks the element up when the click is due, not when the script is parsed, so it may be created
// during the run. The path is in step.axis.
void ScriptedInput::Click(Engine& engine, const Step& step) {
    PointerDriver pointer(engine);
    const GameObject* element = pointer.Find(step.axis);
    // What the script expected is not there: the run goes on, and the line says which step missed.
    const std::string where = m_Script.file() + ": line " + std::to_string(step.line) + ": ";
    if (!element) {
        Log::Warning(where + "no interface element at \"" + step.axis + "\"; the click is skipped");
        return;
    }
    if (!element->activeInHierarchy()) {
        Log::Warning(where + "the interface element \"" + step.axis + "\" is not shown; the click is skipped");
        return;
    }
    pointer.Click(pointer.CenterOf(*element));
}

// Plays the steps that are due at the current frame. Steps from frames that were passed over are
// caught up in list order: if the first call comes at frame 5, those for frames 1 to 5 all run in
// that call.
void ScriptedInput::Sample(Engine& engine, InputLayer& layer) {
    const long long frame = engine.time().frameCount();
    const auto& steps = m_Script.steps();
    while (m_Next < steps.size() && steps[m_Next].frame <= frame) {
        // The index advances before the step runs, so a skipped click or look is used up and not
        // tried again.
        const Step& step = steps[m_Next++];
        switch (step.kind) {
        case Step::Kind::KeyDown:
            layer.SetKey(step.key, true);
            break;
        case Step::Kind::KeyUp:
            layer.SetKey(step.key, false);
            break;
        case Step::Kind::Axis:
            layer.SetAxisValue(step.axis, step.value);
            break;
        case Step::Kind::Cursor:
            layer.SetMousePosition(Vector3(step.value, step.y, 0.0f));
            break;
        case Step::Kind::Lock:
            layer.SetLockState(step.lock);
            break;
        case Step::Kind::Quit:
            // Only raises a flag; other steps due in this frame still run after it.
            engine.application().quitRequested = true;
            break;
        case Step::Kind::Look: {
            const float scale = m_LookScale ? m_LookScale() : 0.0f;
            // Written as a negated comparison so that NaN is refused along with 0 and negative
            // values, which keeps the division below valid. The LookEnd of a skipped look still
            // runs and sets both axes to 0.
            if (!(scale > 0.0f)) {
                Log::Warning(m_Script.file() + ": line " + std::to_string(step.line) +
                             ": the view does not turn now (no view, or a sensitivity of 0); the look is skipped");
                break;
            }
            // Each frame's axis value is that frame's turn: the view adds it up.
            const float frames = static_cast<float>(step.frames);
            // The value is set once, at the start of the look. For 90 degrees over 30 frames at a
            // scale of 0.5 it is 90 / (0.5 * 30) = 6, and 30 frames of 6 * 0.5 degrees add up to
            // 90.
            layer.SetAxisValue(InputScript::kLookX, step.value / (scale * frames));
            layer.SetAxisValue(InputScript::kLookY, step.y / (scale * frames));
            break;
        }
        case Step::Kind::LookEnd:
            layer.SetAxisValue(InputScript::kLookX, 0.0f);
            layer.SetAxisValue(InputScript::kLookY, 0.0f);
            break;
        case Step::Kind::Click:
            Click(engine, step);
            break;
        }
    }
}

} // namespace kindling
