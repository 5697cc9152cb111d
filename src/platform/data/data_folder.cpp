#include "platform/data/data_folder.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& error) {
        m_Error = error.what();
        m_ErrorPosition = position;
        m_ErrorPlace = ValuePlace().path();
        return false;
    }

    bool failed() const { return m_Failed; }
    const std::string& error() const { return m_Error; }
    /// The byte after which the parser gave up, and the place of the value it was reading.
    size_t errorPosition() const { return m_ErrorPosition; }
    const std::string& errorPlace() const { return m_ErrorPlace; }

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

    /// The place of the value about to be read: below the innermost container, at its pending key or next index.
    DataPlace ValuePlace() const {
        DataPlace place = Place();
        if (m_Stack.empty()) {
            return place;
        }
        const Frame& last = m_Stack.back();
        return last.value->is_object() ? place.Field(last.key) : place.Index(last.value->size());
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
    size_t m_ErrorPosition = 0;
    std::string m_ErrorPlace;
};

/// "line 3, column 5: syntax error ..." from the library's message. Messages without a line of their own (a number
/// too large for a double) get the line and column of where the parser stopped and the place of the value.
std::string SyntaxMessage(const std::string& what, std::string_view text, size_t position, const std::string& place) {
    const std::string marker = "parse error at ";
    const size_t at = what.find(marker);
    if (at != std::string::npos) {
        return what.substr(at + marker.size());
    }
    position = std::min(position, text.size());
    const std::string_view before = text.substr(0, position);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = lineStart == std::string_view::npos ? position : position - lineStart - 1;
    const size_t tag = what.find("] ");
    std::string message = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    if (!place.empty()) {
        message += place + ": ";
    }
    return message + (what.starts_with("[json.exception.") && tag != std::string::npos ? what.substr(tag + 2) : what);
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
    // A FIFO or device counts, so that reading it reports it rather than passing it over.
    return path && std::filesystem::exists(*path, error) && !std::filesystem::is_directory(*path, error);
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
    std::string text;
    switch (ReadRegularFile(*path, text)) {
    case ReadResult::Read:
        return ParseJson(text, display, errors);
    case ReadResult::NotRegular:
        errors.AddLine(display + ": " + kNotRegular);
        return std::nullopt;
    case ReadResult::Failed:
    case ReadResult::TooLong:
        break;
    }
    errors.AddLine(display + ": the file is missing or cannot be read");
    return std::nullopt;
}

DataFolder::ReadResult DataFolder::ReadRegularFile(const std::filesystem::path& path, std::string& text) {
    return ReadFile(path, text, 0);
}

DataFolder::ReadResult DataFolder::ReadFile(const std::filesystem::path& path, std::string& text, size_t streamLimit) {
    // Opened without waiting, so that a FIFO or a device is seen for what it is before anything reads from it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENXIO ? ReadResult::NotRegular : ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return ReadResult::Failed;
    }
    const bool regular = S_ISREG(info.st_mode);
    if (!regular && streamLimit == 0) {
        ::close(fd);
        return ReadResult::NotRegular;
    }
    if (!regular) {
        // A stream the caller accepts is read from this same descriptor, now waiting for its writer's data. A FIFO
        // whose writer has not come yet reads as ended, so first wait until there is data or a writer has gone; a
        // signal (Ctrl-C) ends the wait.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0) {
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    text.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
        if (!regular && text.size() > streamLimit) {
            ::close(fd);
            return ReadResult::TooLong;
        }
    }
    ::close(fd);
    return ReadResult::Read;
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
        errors.AddLine(file + ": " +
                       SyntaxMessage(builder.error(), text, builder.errorPosition(), builder.errorPlace()));
    }
    return std::nullopt;
}

} // namespace kindling
