#include "platform/save/save_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kindling {

namespace {

std::string Describe(const char* what, const std::string& path) {
    std::string text(what);
    text.append(" \"").append(path).append("\": ").append(std::strerror(errno));
    return text;
}

bool WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a whole new file and flushes it to the disk before closing it.
bool WriteDurably(const std::string& path, std::string_view text, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Describe("cannot create", path);
        return false;
    }
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        error = Describe("cannot write", path);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = Describe("cannot write", path);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

void SyncFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts the current file's text under the backup name without ever leaving a partial backup.
bool KeepBackup(const std::string& path, std::string& error) {
    const std::string backup = SaveFile::BackupPath(path);
    const std::string staging = backup + ".tmp";
    ::unlink(staging.c_str());
    if (::link(path.c_str(), staging.c_str()) != 0) {
        std::string text;
        std::string readError;
        if (!SaveFile::Read(path, static_cast<std::size_t>(-1), text, readError) ||
            !WriteDurably(staging, text, error)) {
            if (error.empty()) {
                error = readError;
            }
            return false;
        }
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0) {
        error = Describe("cannot rename to", backup);
        ::unlink(staging.c_str());
        return false;
    }
    return true;
}

} // namespace

bool SaveFile::Replace(const std::string& path, std::string_view text, bool keepBackup, std::string& error) {
    const std::string temporary = TemporaryPath(path);
    if (!WriteDurably(temporary, text, error)) {
        return false;
    }
    if (keepBackup && Exists(path)) {
        std::string backupError;
        // Without a backup the save still goes ahead: the new file matters more than the old copy.
        KeepBackup(path, backupError);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = Describe("cannot rename to", path);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
}

bool SaveFile::Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            error = Describe("cannot open", path);
        }
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "\"" + path + "\" is not a readable file";
        ::close(fd);
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        error = "\"" + path + "\" is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    ::close(fd);
    return true;
}

bool SaveFile::Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void SaveFile::Remove(const std::string& path) {
    ::unlink(path.c_str());
    ::unlink(BackupPath(path).c_str());
    ::unlink(TemporaryPath(path).c_str());
    ::unlink((BackupPath(path) + ".tmp").c_str());
    SyncFolder(path);
}

} // namespace kindling
