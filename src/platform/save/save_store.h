#pragma once

#include "platform/engine/engine_system.h"
#include "platform/save/asset_reference.h"
#include "platform/save/record_layout.h"
#include "platform/save/save_document.h"
#include "platform/save/save_key.h"
#include "platform/save/transform_record.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class Engine;
class SaveStore;

class SaveFileSystem;

/// Where the store's copy of a file came from when it was read.
enum class SaveOrigin {
    /// Neither the file nor its backup could be read (or there was none): the copy started empty.
    None,
    /// The file itself.
    File,
    /// The file could not be read; its backup stood in.
    Backup,
};

/// Which file an operation uses. The store's default settings serve every operation that names none.
struct SaveSettings {
    /// The file's name inside the save folder; it may name subfolders but never leaves the folder.
    std::string path = "SaveFile.txt";
};

/// A key's value loaded without a type: the tag says what it is, As<T> reads it.
class SaveValue {
public:
    SaveValue() = default;
    /// False when the key (or the file) was absent.
    explicit operator bool() const { return m_Types != nullptr; }
    /// The stored type tag ("List<Vector3>", "SavableItem"...).
    const std::string& type() const { return m_Entry.tag; }
    /// True when the value was stored as a T.
    template <typename T>
    bool Is() const;
    /// The value as a T; nothing (and a logged error) when it was stored as another type or is damaged, so that the
    /// caller treats the key as absent.
    template <typename T>
    std::optional<T> As() const;

private:
    friend class SaveStore;
    const SaveTypes* m_Types = nullptr;
    SaveLimits m_Limits;
    std::string m_File;
    SaveDocument::Entry m_Entry;
};

/// Stores that belong together: while a batch is open on a file, stores to it change only the store's copy, and
/// Commit writes the file once, so that no file ever holds part of the set. A batch destroyed without Commit
/// drops its stores (the copy returns to what it was when the batch began), and so does one in which a store
/// failed: its Commit writes nothing and returns false. A batch begun while another is open on the same file joins
/// it: only the outermost one writes, and an inner one dropped drops them all.
class SaveBatch {
public:
    SaveBatch() = default;
    SaveBatch(SaveBatch&& other) noexcept;
    SaveBatch& operator=(SaveBatch&& other) noexcept;
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    ~SaveBatch();

    /// Ends the batch; the outermost one writes the file. False when a store failed, the write failed or stores were
    /// dropped (nothing of the batch is written then).
    bool Commit();
    bool active() const { return m_Store != nullptr; }

private:
    friend class SaveStore;
    SaveBatch(SaveStore& store, std::string file);
    void End(bool commit);

    SaveStore* m_Store = nullptr;
    std::weak_ptr<int> m_StoreLife;
    std::string m_File;
    bool m_Result = true;
};

/// The keyed save store: typed values under string keys in one text file per name, kept in the save folder (the
/// engine's saveFolder setting, else the user's data folder). Each store writes the whole file through at once
/// (see SaveFile for why that is safe against crashes) unless a batch is open. A file is read once, when first
/// used, and kept; a damaged value costs only its key (logged with its byte offset), and a file that cannot be
/// read at all is replaced by its backup, with a warning.
///
/// Values: bool, integers (tagged by size: "int", "long"...), float, double, std::string, enumerations (their
/// integer), Vector2, Vector3, Quaternion, Color, TransformRecord, AssetReference, std::vector ("List<T>"),
/// std::set and std::unordered_set ("Set<T>"), std::map and std::unordered_map ("Map<K,V>", keys written as
/// values), std::optional and std::shared_ptr (null when empty), and every record type registered in types().
class SaveStore : public EngineSystem {
public:
    explicit SaveStore(Engine& engine);
    ~SaveStore() override;

    /// The current engine's save store.
    static SaveStore& Current();

    SaveSettings& defaultSettings() { return m_Defaults; }
    SaveTypes& types() { return m_Types; }
    SaveLimits& limits() { return m_Limits; }
    const std::string& folder() const { return m_Folder; }
    /// Where a file name lives on disk; empty when the name would leave the save folder.
    std::string FullPath(std::string_view file) const;

    /// Stores the value under the key (replacing the key's value, keeping the other keys). Refused, with a logged
    /// error, for a value the store cannot write and for a key that is not valid UTF-8 (it could never be found
    /// again); inside a batch that fails the batch.
    template <typename T>
    bool Save(std::string_view key, const T& value) {
        return Save(key, value, m_Defaults);
    }
    template <typename T>
    bool Save(std::string_view key, const T& value, const SaveSettings& settings);

    /// Text given as a literal is stored as a string.
    bool Save(std::string_view key, const char* text) { return Save(key, std::string(text), m_Defaults); }
    bool Save(std::string_view key, const char* text, const SaveSettings& settings) {
        return Save(key, std::string(text), settings);
    }

    // ---- typed keys: the value and the default must be of the key's type ----
    template <typename T, typename U>
    requires SaveValueOf<T, U>
    bool Save(SaveKey<T> key, const U& value) { return Save(key, value, m_Defaults); }
    template <typename T, typename U>
    requires SaveValueOf<T, U>
    bool Save(SaveKey<T> key, const U& value, const SaveSettings& settings) {
        if constexpr (std::is_same_v<std::remove_cvref_t<U>, T>) {
            return Save<T>(key.name, value, settings);
        } else {
            return Save<T>(key.name, T(std::string_view(value)), settings);
        }
    }
    template <typename T>
    std::optional<T> Load(SaveKey<T> key) {
        return Load<T>(key.name, m_Defaults);
    }
    template <typename T, typename U>
    requires SaveValueOf<T, U> T Load(SaveKey<T> key, const U& defaultValue) {
        return Load<T>(key, defaultValue, m_Defaults);
    }
    template <typename T, typename U>
    requires SaveValueOf<T, U> T Load(SaveKey<T> key, const U& defaultValue, const SaveSettings& settings) {
        if constexpr (std::is_same_v<std::remove_cvref_t<U>, T>) {
            return Load<T>(key.name, defaultValue, settings);
        } else {
            return Load<T>(key.name, T(std::string_view(defaultValue)), settings);
        }
    }
    template <typename T>
    bool LoadInto(SaveKey<T> key, T& object) {
        return LoadInto<T>(key.name, object, m_Defaults);
    }
    /// The key's value read as its type, with the checks of LoadObject's As (another stored type reads as absent).
    template <typename T>
    std::optional<T> LoadAs(SaveKey<T> key) {
        return LoadObject(key.name).template As<T>();
    }
    template <typename T>
    bool KeyExists(SaveKey<T> key) {
        return KeyExists(key.name);
    }

    /// The key's value without a type; empty when the key or the file is absent.
    SaveValue LoadObject(std::string_view key) { return LoadObject(key, m_Defaults); }
    SaveValue LoadObject(std::string_view key, const SaveSettings& settings);

    /// The key's value as a T; nothing, with a logged error, when the key is absent or its value cannot be read.
    template <typename T>
    std::optional<T> Load(std::string_view key) {
        return Load<T>(key, m_Defaults);
    }
    template <typename T>
    std::optional<T> Load(std::string_view key, const SaveSettings& settings);

    /// The key's value as a T, or `defaultValue` when the key or the file is absent (or its value cannot be read,
    /// which is logged).
    template <typename T>
    T Load(std::string_view key, T defaultValue) {
        return Load<T>(key, std::move(defaultValue), m_Defaults);
    }
    /// A literal default reads the key as text.
    std::string Load(std::string_view key, const char* defaultValue) {
        return Load<std::string>(key, std::string(defaultValue), m_Defaults);
    }
    template <typename T>
    T Load(std::string_view key, T defaultValue, const SaveSettings& settings);

    /// Reads a stored record into an existing object; members absent from the file keep the object's values. The
    /// object is untouched when the key is absent or damaged.
    template <typename T>
    bool LoadInto(std::string_view key, T& object) {
        return LoadInto(key, object, m_Defaults);
    }
    template <typename T>
    bool LoadInto(std::string_view key, T& object, const SaveSettings& settings);

    bool KeyExists(std::string_view key) { return KeyExists(key, m_Defaults); }
    bool KeyExists(std::string_view key, const SaveSettings& settings);
    std::vector<std::string> Keys() { return Keys(m_Defaults); }
    std::vector<std::string> Keys(const SaveSettings& settings);
    bool DeleteKey(std::string_view key) { return DeleteKey(key, m_Defaults); }
    bool DeleteKey(std::string_view key, const SaveSettings& settings);

    /// Whether the file is on disk (stores waiting in a batch do not count).
    bool FileExists() { return FileExists(m_Defaults.path); }
    bool FileExists(std::string_view file);
    /// Deletes the file with its backup.
    void DeleteFile() { DeleteFile(m_Defaults.path); }
    void DeleteFile(std::string_view file);

    SaveBatch BeginBatch() { return BeginBatch(m_Defaults); }
    SaveBatch BeginBatch(const SaveSettings& settings);

    /// Forgets the files read so far, so that the next use reads them from disk again (files with an open batch
    /// are kept).
    void Refresh();

    /// Where the file's contents came from when the store read it (reading it now if it has not yet).
    SaveOrigin LoadedFrom(std::string_view file);
    SaveOrigin LoadedFrom() { return LoadedFrom(m_Defaults.path); }

    /// The file operations every read and write goes through: the disk, unless replaced (a test's double); the
    /// files read so far are forgotten.
    void SetFileSystem(std::unique_ptr<SaveFileSystem> files);
    SaveFileSystem& fileSystem() { return *m_FileSystem; }

private:
    friend class SaveBatch;

    struct OpenFile {
        std::string path;
        SaveDocument document;
        // False while the file on disk could not be read: it must not replace the good backup.
        bool mainGood = true;
        SaveOrigin origin = SaveOrigin::None;
        bool dirty = false;
        int batchDepth = 0;
        bool batchDropped = false;
        /// A store of the open batch failed: the whole batch is dropped when it ends.
        bool batchFailed = false;
        std::optional<SaveDocument> snapshot;
        bool snapshotDirty = false;
    };

    OpenFile* Open(std::string_view file);
    void LoadFromDisk(OpenFile& file);
    bool WriteThrough(OpenFile& file);
    bool Flush(OpenFile& file);
    bool EndBatch(const std::string& file, bool commit);
    void ReportStoreError(const OpenFile& file, std::string_view key, const std::string& error) const;
    void ReportReplacedText(const OpenFile& file, std::string_view key) const;
    void ReportMissing(const OpenFile& file, std::string_view key) const;

    std::string m_Folder;
    SaveSettings m_Defaults;
    SaveTypes m_Types;
    SaveLimits m_Limits;
    std::unique_ptr<SaveFileSystem> m_FileSystem;
    std::map<std::string, std::unique_ptr<OpenFile>, std::less<>> m_Files;
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};

/// Writes a problem of a key in the file to the log.
void ReportSaveProblem(std::string_view path, const SaveProblem& problem);

// ---- templates ----

template <typename T>
bool SaveValue::Is() const {
    if (!m_Types) {
        return false;
    }
    const std::optional<std::string> tag = SaveTypeTag<T>(*m_Types);
    return tag && *tag == m_Entry.tag;
}

template <typename T>
std::optional<T> SaveValue::As() const {
    if (!m_Types) {
        return std::nullopt;
    }
    T value{};
    SaveProblem problem;
    if (!SaveDocument::Read(m_Entry, value, *m_Types, m_Limits, problem)) {
        ReportSaveProblem(m_File, problem);
        return std::nullopt;
    }
    return value;
}

template <typename T>
bool SaveStore::Save(std::string_view key, const T& value, const SaveSettings& settings) {
    OpenFile* file = Open(settings.path);
    if (!file) {
        return false;
    }
    std::string error;
    bool replaced = false;
    if (!file->document.Store(key, value, m_Types, m_Limits, error, replaced)) {
        ReportStoreError(*file, key, error);
        if (file->batchDepth > 0) {
            file->batchFailed = true;
        }
        return false;
    }
    if (replaced) {
        ReportReplacedText(*file, key);
    }
    file->dirty = true;
    return WriteThrough(*file);
}

template <typename T>
std::optional<T> SaveStore::Load(std::string_view key, const SaveSettings& settings) {
    OpenFile* file = Open(settings.path);
    if (!file) {
        return std::nullopt;
    }
    const SaveDocument::Entry* entry = file->document.Find(key);
    if (!entry) {
        ReportMissing(*file, key);
        return std::nullopt;
    }
    T value{};
    SaveProblem problem;
    if (!SaveDocument::Read(*entry, value, m_Types, m_Limits, problem)) {
        ReportSaveProblem(file->path, problem);
        return std::nullopt;
    }
    return value;
}

template <typename T>
T SaveStore::Load(std::string_view key, T defaultValue, const SaveSettings& settings) {
    OpenFile* file = Open(settings.path);
    const SaveDocument::Entry* entry = file ? file->document.Find(key) : nullptr;
    if (!entry) {
        return defaultValue;
    }
    T value{};
    SaveProblem problem;
    if (!SaveDocument::Read(*entry, value, m_Types, m_Limits, problem)) {
        ReportSaveProblem(file->path, problem);
        return defaultValue;
    }
    return value;
}

template <typename T>
bool SaveStore::LoadInto(std::string_view key, T& object, const SaveSettings& settings) {
    OpenFile* file = Open(settings.path);
    const SaveDocument::Entry* entry = file ? file->document.Find(key) : nullptr;
    if (!entry) {
        return false;
    }
    T copy = object;
    SaveProblem problem;
    if (!SaveDocument::Read<T, true>(*entry, copy, m_Types, m_Limits, problem)) {
        ReportSaveProblem(file->path, problem);
        return false;
    }
    object = std::move(copy);
    return true;
}

} // namespace kindling
