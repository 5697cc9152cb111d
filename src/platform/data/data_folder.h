#pragma once

#include "platform/data/data_errors.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

/// The folder of shipped designer data. Every path into it goes through Resolve, so no name taken from data or a
/// save can reach a file outside it. Errors name files as "data/<path inside the folder>", whatever the folder's
/// real place.
class DataFolder {
public:
    explicit DataFolder(std::string root);

    const std::string& root() const { return m_Root; }
    bool exists() const;

    /// The file at a relative path inside the folder; none for an absolute path, a ".." step, or a link that leads
    /// outside the folder.
    std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
    /// The files directly inside a subfolder with the extension, sorted by name, as relative paths (links included:
    /// reading one that leads outside is an error).
    std::vector<std::string> List(std::string_view subfolder, std::string_view extension) const;
    /// Whether something other than a folder is at the path (a FIFO or device too, which reading then refuses).
    bool Contains(std::string_view relative) const;

    /// The "data" folder beside the running program, where the build and an installation put it.
    static std::string BesideProgram();

    static std::string DisplayName(std::string_view relative) { return "data/" + std::string(relative); }

    /// Reads and parses a JSON file. A missing file, a syntax error (with its line and column) or a key given twice
    /// in one object is an error naming the file; the result is then none.
    std::optional<nlohmann::json> ReadJson(std::string_view relative, DataErrors& errors) const;
    /// Parses JSON text as ReadJson does, naming `file` in the errors.
    static std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& file, DataErrors& errors);

    /// What is said of a FIFO, device or socket where a file is expected.
    static constexpr const char* kNotRegular = "not a regular file (a FIFO, device or socket); it is not read";
    enum class ReadResult { Read, NotRegular, TooLong, Failed };
    /// The whole content of a regular file. Anything else is refused without waiting on it: a FIFO is never read.
    static ReadResult ReadRegularFile(const std::filesystem::path& path, std::string& text);
    /// As ReadRegularFile, but a stream (a pipe, a FIFO, a device) is read to its end when `streamLimit` is above 0,
    /// and refused as TooLong once it passes that many bytes.
    static ReadResult ReadFile(const std::filesystem::path& path, std::string& text, size_t streamLimit);

private:
    std::string m_Root;
    std::filesystem::path m_Canonical;
};

} // namespace kindling
