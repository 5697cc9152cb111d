#include "platform/data/data_folder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kindling {

namespace {

using json = nlohmann::json;

constexpr size_t kMaxDepth = 200;

/// Builds the document like the library's own parser, but reports a key given twice in one object (the library
/// would silently keep the last) and refuses absurd nesting.
class CheckedBuilder {
public:
    CheckedBuilder(json& root, const std::string& file, DataErrors& errors)
        : m_Root(root), m_File(file), m_Errors(errors) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(json::number_integer_t value) { return Put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
    bool number_float(json::number_float_t value, const std::string&) { return Put(value); }
    bool string(std::string& value) { return Put(std::move(value)); }
    bool binary(json::binary_t& value) { return Put(json::binary(std::move(value))); }
    bool start_object(size_t) { return Open(json::object()); }
    bool start_array(size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& name) {
        Frame& frame = m_Stack.back();
        if (frame.value->contains(name)) {
            m_Errors.Add(Place(), "key \"" + name + "\" is given twice");
            m_Failed = true;
            return false;
        }
        frame.key = std::move(name);
        return true;
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& error) {
        m_Error = error.what();
        return false;
    }

    bool failed() const { return m_Failed; }
    const std::string& error() const { return m_Error; }

private:
    struct Frame {
        json* value;
        std::string key;
    };

    DataPlace Place() const {
        DataPlace place(m_File);
        for (const Frame& frame : m_Stack) {
            if (&frame == &m_Stack.back()) {
                break;
            }
            const Frame& next = *(&frame + 1);
            if (frame.value->is_object()) {
                place = place.Field(frame.key);
            } else {
                place = place.Index(frame.value->size() - (next.value ? 1 : 0));
            }
        }
        return place;
    }

    json* Slot(json&& value) {
        if (m_Stack.empty()) {
            m_Root = std::move(value);
            return &m_Root;
        }
        json& container = *m_Stack.back().value;
        if (container.is_object()) {
            return &(container[m_Stack.back().key] = std::move(value));
        }
        container.push_back(std::move(value));
        return &container.back();
    }
    bool Put(json&& value) {
        Slot(std::move(value));
        return true;
    }
    bool Open(json&& value) {
        if (m_Stack.size() >= kMaxDepth) {
            m_Errors.Add(Place(), "values are nested too deeply");
            m_Failed = true;
            return false;
        }
        json* slot = Slot(std::move(value));
        m_Stack.push_back({slot, {}});
        return true;
    }
    bool Close() {
        m_Stack.pop_back();
        return true;
    }

    json& m_Root;
    const std::string& m_File;
    DataErrors& m_Errors;
    std::vector<Frame> m_Stack;
    bool m_Failed = false;
    std::string m_Error;
};

/// "line 3, column 5: syntax error ..." from the library's message.
std::string SyntaxMessage(const std::string& what) {
    const std::string marker = "parse error at ";
    const size_t at = what.find(marker);
    if (at == std::string::npos) {
        return what;
    }
    return what.substr(at + marker.size());
}

} // namespace

std::string DataFolder::BesideProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("data") : (program.parent_path() / "data").string();
}

DataFolder::DataFolder(std::string root) : m_Root(std::move(root)) {
    std::error_code error;
    m_Canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(m_Root, error), error);
}

bool DataFolder::exists() const {
    std::error_code error;
    return std::filesystem::is_directory(m_Canonical, error);
}

std::optional<std::filesystem::path> DataFolder::Resolve(std::string_view relative) const {
    const std::filesystem::path path{std::string(relative)};
    if (relative.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        return std::nullopt;
    }
    for (const auto& part : path) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    std::error_code error;
    const std::filesystem::path full = std::filesystem::weakly_canonical(m_Canonical / path, error);
    if (error) {
        return std::nullopt;
    }
    // A link inside the folder must not lead out of it either.
    const auto [end, _] = std::mismatch(m_Canonical.begin(), m_Canonical.end(), full.begin(), full.end());
    if (end != m_Canonical.end()) {
        return std::nullopt;
    }
    return full;
}

bool DataFolder::Contains(std::string_view relative) const {
    const auto path = Resolve(relative);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

std::vector<std::string> DataFolder::List(std::string_view subfolder, std::string_view extension) const {
    std::vector<std::string> files;
    const auto folder = Resolve(subfolder);
    std::error_code error;
    if (!folder || !std::filesystem::is_directory(*folder, error)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        const std::string name = entry.path().filename().string();
        // A link that leads outside stays in the list, so that reading it reports it.
        if (entry.path().extension() == extension && !entry.is_directory(error)) {
            files.push_back(std::string(subfolder) + "/" + name);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<nlohmann::json> DataFolder::ReadJson(std::string_view relative, DataErrors& errors) const {
    const std::string display = DisplayName(relative);
    const auto path = Resolve(relative);
    if (!path) {
        errors.AddLine(display + ": the path leads outside the data folder");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        errors.AddLine(display + ": the file is missing or cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), display, errors);
}

std::optional<nlohmann::json> DataFolder::ParseJson(std::string_view text, const std::string& file,
                                                    DataErrors& errors) {
    json root;
    CheckedBuilder builder(root, file, errors);
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, true);
    if (ok) {
        return root;
    }
    if (!builder.failed()) {
        errors.AddLine(file + ": " + SyntaxMessage(builder.error()));
    }
    return std::nullopt;
}

} // namespace kindling
