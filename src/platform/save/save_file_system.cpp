/*
 * Carries out the save store's file operations with POSIX calls. A new file passes through Open,
 * Write, Flush and Close before it is renamed into place, and FlushFolder then makes the changed
 * names durable. No state is kept between calls; the descriptor from Open belongs to the caller
 * until Close.
 */
#include "platform/save/save_file_system.h"

#include "platform/engine/user_folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kindling {

namespace {

std::string Describe(const char* what, const std::string& path) {
    std::string text(what);
    // Reads errno, so it has to be called straight after the failed call, before another one can
    // overwrite it.
    text.append(" \"").append(path).append("\": ").append(std::strerror(errno));
    return text;
}

} // namespace

int DiskFileSystem::Open(const std::string& path, std::string& error) {
    // O_TRUNC lets a temporary file left by an interrupted save be reused, with none of its old
    // bytes remaining.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Describe("cannot create", path);
    }
    return fd;
}

bool DiskFileSystem::Write(int file, std::string_view bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may accept only part of the bytes: of 10, perhaps 6 and then 4. An interrupted
        // call wrote nothing and is repeated from the same place.
        const ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = std::string("cannot write: ") + std::strerror(errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool DiskFileSystem::Flush(int file, std::string& error) {
    if (::fsync(file) != 0) {
        error = std::string("cannot flush to the disk: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool DiskFileSystem::Close(int file, std::string& error) {
    // Some file systems report a failed write only here, so the result counts. The call is not
    // repeated on failure, as the descriptor may already be released.
    if (::close(file) != 0) {
        error = std::string("cannot close: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool DiskFileSystem::Rename(const std::string& from, const std::string& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = Describe("cannot rename to", to);
        return false;
    }
    return true;
}

bool DiskFileSystem::Link(const std::string& from, const std::string& to) {
    // Fails when `to` already exists, which is why KeepBackup removes its staging name first.
    return ::link(from.c_str(), to.c_str()) == 0;
}

void DiskFileSystem::Remove(const std::string& path) {
    ::unlink(path.c_str());
}

void DiskFileSystem::FlushFolder(const std::string& folder) {
    // A folder can only be opened for reading, which is enough for fsync.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool DiskFileSystem::EnsureFolder(const std::string& folder) {
    return UserFolders::Ensure(folder);
}

bool DiskFileSystem::Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
    // Cleared first, so that false with an empty error can mean an absent file.
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            error = Describe("cannot open", path);
        }
        return false;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks apply to the very file that is
    // read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "\"" + path + "\" is not a readable file";
        ::close(fd);
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no memory. KeepBackup passes
    // the largest size_t, which amounts to no limit.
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
    // Cuts the zero bytes from resize that no read filled, as when the file shrank after its size
    // was taken.
    text.resize(done);
    ::close(fd);
    return true;
}

bool DiskFileSystem::Exists(const std::string& path) {
    struct stat info {};
    // A folder of that name gives false, as does any failure of stat.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace kindling
