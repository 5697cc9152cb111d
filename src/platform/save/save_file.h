#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kindling {

/// The save file on disk. Replace never leaves a torn file: the text goes to "<path>.tmp" in the same folder, is
/// flushed to the disk, and is renamed over the file, then the folder itself is flushed. The file being replaced
/// is kept as "<path>.bak" (a hard link, or a copy where links are not possible) before the rename, so at every
/// moment the path holds the whole previous text or the whole new one, and the backup a whole older one.
struct SaveFile {
    static std::string BackupPath(const std::string& path) { return path + ".bak"; }
    static std::string TemporaryPath(const std::string& path) { return path + ".tmp"; }

    /// False with `error` set when the text could not be put in place (the old file is then untouched).
    static bool Replace(const std::string& path, std::string_view text, bool keepBackup, std::string& error);
    /// The file's whole text. False when it is absent (`error` empty) or cannot be read or is larger than
    /// `maxBytes` (`error` set).
    static bool Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);
    static bool Exists(const std::string& path);
    /// Removes the file, its backup and any temporary file left by an interrupted write.
    static void Remove(const std::string& path);
};

} // namespace kindling
