#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kindling {

/// The file operations the save store goes through. DiskFileSystem is the real disk; a test puts a double in its
/// place that loses, at a power cut, everything not yet flushed to the disk. Paths are whole paths; errors are
/// texts naming the operation and the path.
class SaveFileSystem {
public:
    virtual ~SaveFileSystem() = default;

    /// Opens a file for writing, empty (made, or emptied when it exists); a handle, or -1 with `error` set.
    virtual int Open(const std::string& path, std::string& error) = 0;
    virtual bool Write(int file, std::string_view bytes, std::string& error) = 0;
    /// Puts what was written to the file on the disk: from then on it survives a power cut.
    virtual bool Flush(int file, std::string& error) = 0;
    virtual bool Close(int file, std::string& error) = 0;
    /// Gives the file `from` the name `to`, in one step, replacing what `to` named. Like every change of names, it
    /// is on the disk only once the folder is flushed.
    virtual bool Rename(const std::string& from, const std::string& to, std::string& error) = 0;
    /// Gives the file `from` the second name `to`; false where that is not possible (the caller copies instead).
    virtual bool Link(const std::string& from, const std::string& to) = 0;
    /// Removes the name; an absent one is no error.
    virtual void Remove(const std::string& path) = 0;
    /// Puts the folder's changes of names (new files, renames, removals) on the disk.
    virtual void FlushFolder(const std::string& folder) = 0;
    /// Makes the folder and those above it where missing; false when that fails.
    virtual bool EnsureFolder(const std::string& folder) = 0;

    /// The file's whole text. False when it is absent (`error` empty) or cannot be read or is larger than
    /// `maxBytes` (`error` set).
    virtual bool Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) = 0;
    /// Whether a regular file has the name.
    virtual bool Exists(const std::string& path) = 0;
};

/// The real disk, through the operating system's calls (flushing with fsync, on the file and on the folder).
class DiskFileSystem final : public SaveFileSystem {
public:
    int Open(const std::string& path, std::string& error) override;
    bool Write(int file, std::string_view bytes, std::string& error) override;
    bool Flush(int file, std::string& error) override;
    bool Close(int file, std::string& error) override;
    bool Rename(const std::string& from, const std::string& to, std::string& error) override;
    bool Link(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void FlushFolder(const std::string& folder) override;
    bool EnsureFolder(const std::string& folder) override;
    bool Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) override;
    bool Exists(const std::string& path) override;
};

} // namespace kindling
