#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kindling {

class SaveFileSystem;

/// The save file on a file system. Replace never leaves a torn file, even at a power cut: the text goes to
/// "<path>.tmp" in the same folder and is flushed to the disk; the file being replaced is kept as "<path>.bak" (a
/// second name for it, or a flushed copy where that is not possible); the temporary is renamed over the file; then
/// the folder is flushed, which puts both renames on the disk at once. Until that last flush the disk still holds
/// the previous file and its backup, afterwards the new file and the previous one as the backup.
struct SaveFile {
    static std::string BackupPath(const std::string& path) { return path + ".bak"; }
    static std::string TemporaryPath(const std::string& path) { return path + ".tmp"; }

    /// False with `error` set when the text could not be put in place (the old file is then untouched).
    static bool Replace(SaveFileSystem& files, const std::string& path, std::string_view text, bool keepBackup,
                        std::string& error);
    /// Removes the file, its backup and any temporary file left by an interrupted write.
    static void Remove(SaveFileSystem& files, const std::string& path);
    /// The folder a path lies in ("." for a bare name).
    static std::string FolderOf(const std::string& path);
};

} // namespace kindling
