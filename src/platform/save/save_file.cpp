#include "platform/save/save_file.h"

#include "platform/save/save_file_system.h"

#include <filesystem>

namespace kindling {

namespace {

// Writes a whole new file and flushes it to the disk before closing it; nothing is left under the name on failure.
bool WriteDurably(SaveFileSystem& files, const std::string& path, std::string_view text, std::string& error) {
    const int file = files.Open(path, error);
    if (file < 0) {
        return false;
    }
    if (!files.Write(file, text, error) || !files.Flush(file, error)) {
        std::string ignored;
        files.Close(file, ignored);
        files.Remove(path);
        return false;
    }
    if (!files.Close(file, error)) {
        files.Remove(path);
        return false;
    }
    return true;
}

// Puts the current file's text under the backup name without ever leaving a partial backup.
bool KeepBackup(SaveFileSystem& files, const std::string& path, std::string& error) {
    const std::string backup = SaveFile::BackupPath(path);
    const std::string staging = backup + ".tmp";
    files.Remove(staging);
    if (!files.Link(path, staging)) {
        std::string text;
        std::string readError;
        if (!files.Read(path, static_cast<std::size_t>(-1), text, readError) ||
            !WriteDurably(files, staging, text, error)) {
            if (error.empty()) {
                error = readError;
            }
            return false;
        }
    }
    if (!files.Rename(staging, backup, error)) {
        files.Remove(staging);
        return false;
    }
    return true;
}

} // namespace

std::string SaveFile::FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool SaveFile::Replace(SaveFileSystem& files, const std::string& path, std::string_view text, bool keepBackup,
                       std::string& error) {
    const std::string temporary = TemporaryPath(path);
    if (!WriteDurably(files, temporary, text, error)) {
        return false;
    }
    if (keepBackup && files.Exists(path)) {
        std::string backupError;
        // Without a backup the save still goes ahead: the new file matters more than the old copy.
        KeepBackup(files, path, backupError);
    }
    if (!files.Rename(temporary, path, error)) {
        files.Remove(temporary);
        return false;
    }
    files.FlushFolder(FolderOf(path));
    return true;
}

void SaveFile::Remove(SaveFileSystem& files, const std::string& path) {
    files.Remove(path);
    files.Remove(BackupPath(path));
    files.Remove(TemporaryPath(path));
    files.Remove(BackupPath(path) + ".tmp");
    files.FlushFolder(FolderOf(path));
}

} // namespace kindling
