/*
 * Keeps each save file that has been used in memory as a document, answers loads from it and
 * writes the whole document back when it changes. Open finds or loads the file behind a name.
 * Outside a batch, WriteThrough sends a change to disk at once; inside one, it waits until the
 * outermost batch ends, when EndBatch either flushes the document or puts back the snapshot taken
 * at the start. SaveBatch is the handle for this, and it drops its stores unless Commit is called.
 */
#include "platform/save/save_store.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/user_folders.h"
#include "platform/save/save_file.h"
#include "platform/save/save_file_system.h"

#include <filesystem>

namespace kindling {

namespace {

// A file name from the game must not reach outside the save folder.
bool IsSafeName(std::string_view name) {
    // A leading slash is refused because joining an absolute path to the save folder would replace
    // the folder altogether.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The loop also runs when start equals the size, so that a trailing slash is caught: for "a/"
    // the second part starts at 2, is empty, and the name is refused.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

void ReportSaveProblem(std::string_view path, const SaveProblem& problem) {
    const std::string line = "Save file \"" + std::string(path) + "\": key \"" + problem.key + "\" at byte " +
                             std::to_string(problem.offset) + ": " + problem.message;
    if (problem.keyLost) {
        Log::Error(line + "; the key is treated as absent.");
    } else {
        Log::Warning(line + ".");
    }
}

// ---- batches ----

SaveBatch::SaveBatch(SaveStore& store, std::string file)
    : m_Store(&store), m_StoreLife(store.m_Life), m_File(std::move(file)) {}

// The other batch loses its store pointer, so its destructor does nothing and the file's batch
// depth is lowered once, not twice.
SaveBatch::SaveBatch(SaveBatch&& other) noexcept
    : m_Store(other.m_Store), m_StoreLife(std::move(other.m_StoreLife)), m_File(std::move(other.m_File)),
      m_Result(other.m_Result) {
    other.m_Store = nullptr;
}

SaveBatch& SaveBatch::operator=(SaveBatch&& other) noexcept {
    if (this != &other) {
        // The batch held until now ends without a commit, so its stores are dropped before the
        // other batch is taken over.
        End(false);
        m_Store = other.m_Store;
        m_StoreLife = std::move(other.m_StoreLife);
        m_File = std::move(other.m_File);
        m_Result = other.m_Result;
        other.m_Store = nullptr;
    }
    return *this;
}

SaveBatch::~SaveBatch() {
    End(false);
}

bool SaveBatch::Commit() {
    End(true);
    return m_Result;
}

// Clearing m_Store first makes this work once: the destructor after a Commit does nothing, and a
// second Commit returns the kept result. The store is called only while its life token exists, as
// a batch may outlive it.
void SaveBatch::End(bool commit) {
    if (!m_Store) {
        return;
    }
    SaveStore* store = m_Store;
    m_Store = nullptr;
    if (!m_StoreLife.expired()) {
        m_Result = store->EndBatch(m_File, commit);
    }
}

// ---- the store ----

SaveStore::SaveStore(Engine& engine) : m_FileSystem(std::make_unique<DiskFileSystem>()) {
    const std::string& folder = engine.settings().saveFolder;
    m_Folder = folder.empty() ? UserFolders::DefaultDataFolder() : folder;
}

SaveStore::~SaveStore() = default;

SaveStore& SaveStore::Current() {
    return Engine::Current().System<SaveStore>();
}

// An empty result means that the name was refused; callers must test for it before they touch the
// disk.
std::string SaveStore::FullPath(std::string_view file) const {
    if (!IsSafeName(file)) {
        return {};
    }
    return (std::filesystem::path(m_Folder) / std::string(file)).string();
}

// Returns null only for a refused name. A missing or damaged file still gets an entry with its
// origin set to None, so later calls do not read the disk again.
SaveStore::OpenFile* SaveStore::Open(std::string_view name) {
    if (const auto it = m_Files.find(name); it != m_Files.end()) {
        return it->second.get();
    }
    const std::string path = FullPath(name);
    if (path.empty()) {
        Log::Error("Save file name \"" + std::string(name) +
                   "\" is refused: it must name a file inside the save folder.");
        return nullptr;
    }
    auto file = std::make_unique<OpenFile>();
    file->path = path;
    LoadFromDisk(*file);
    OpenFile* opened = file.get();
    m_Files.emplace(std::string(name), std::move(file));
    return opened;
}

void SaveStore::LoadFromDisk(OpenFile& file) {
    // Has three outcomes: true for a parsed file; false with present unset when there is no file;
    // false with present set when the file is there but cannot be read or parsed. Only the last
    // leads on to the backup.
    const auto parse = [&](const std::string& path, bool& present) {
        auto text = std::make_shared<std::string>();
        std::string error;
        present = m_FileSystem->Read(path, m_Limits.maxFileBytes, *text, error);
        if (!present) {
            if (!error.empty()) {
                // A read that failed with an error must not pass for a missing file, which would
                // mark the main file as good and leave the backup untried.
                present = true;
                Log::Error("Save file \"" + path + "\" cannot be read: " + error + ".");
            }
            return false;
        }
        SaveProblem fatal;
        std::vector<SaveProblem> problems;
        if (!file.document.Parse(std::move(text), fatal, problems)) {
            Log::Error("Save file \"" + path + "\" cannot be read at byte " + std::to_string(fatal.offset) + ": " +
                       fatal.message + ".");
            return false;
        }
        for (const SaveProblem& problem : problems) {
            ReportSaveProblem(path, problem);
        }
        return true;
    };
    bool present = false;
    if (parse(file.path, present)) {
        file.mainGood = true;
        file.origin = SaveOrigin::File;
        return;
    }
    if (!present) {
        file.mainGood = true;
        file.origin = SaveOrigin::None;
        return;
    }
    file.mainGood = false;
    const std::string backup = SaveFile::BackupPath(file.path);
    bool backupPresent = false;
    if (parse(backup, backupPresent)) {
        file.origin = SaveOrigin::Backup;
        Log::Warning("Save file \"" + file.path + "\" is damaged; its backup \"" + backup + "\" is used in its place.");
    } else {
        file.origin = SaveOrigin::None;
        Log::Warning("Save file \"" + file.path + "\" is damaged and has no usable backup; it starts empty.");
    }
}

// Inside a batch, true means only that the change is held in memory; the write and its result come
// when the outermost batch ends.
bool SaveStore::WriteThrough(OpenFile& file) {
    return file.batchDepth > 0 || Flush(file);
}

bool SaveStore::Flush(OpenFile& file) {
    if (!m_FileSystem->EnsureFolder(SaveFile::FolderOf(file.path))) {
        Log::Error("Save file \"" + file.path + "\" cannot be written: its folder cannot be made.");
        return false;
    }
    std::string error;
    if (!SaveFile::Replace(*m_FileSystem, file.path, file.document.Text(), file.mainGood, error)) {
        Log::Error("Save file \"" + file.path + "\" cannot be written: " + error + ".");
        return false;
    }
    // The flags change only after a successful write. After a failed one the file stays dirty, and
    // the next flush writes the whole document, earlier changes included.
    file.mainGood = true;
    file.dirty = false;
    return true;
}

void SaveStore::ReportStoreError(const OpenFile& file, std::string_view key, const std::string& error) const {
    Log::Error("Save file \"" + file.path + "\": cannot store key \"" + std::string(key) + "\": " + error + ".");
}

void SaveStore::ReportReplacedText(const OpenFile& file, std::string_view key) const {
    Log::Warning("Save file \"" + file.path + "\": key \"" + std::string(key) +
                 "\" held text that is not UTF-8; the bad bytes were replaced.");
}

void SaveStore::ReportMissing(const OpenFile& file, std::string_view key) const {
    Log::Error("Save file \"" + file.path + "\": key \"" + std::string(key) + "\" does not exist.");
}

// A missing key or a refused file name gives a default SaveValue, with nothing logged about the
// key. A found one holds a copy of the entry but the address of the store's type table, so it
// should not outlive the store.
SaveValue SaveStore::LoadObject(std::string_view key, const SaveSettings& settings) {
    SaveValue value;
    OpenFile* file = Open(settings.path);
    const SaveDocument::Entry* entry = file ? file->document.Find(key) : nullptr;
    if (entry) {
        value.m_Types = &m_Types;
        value.m_Limits = m_Limits;
        value.m_File = file->path;
        value.m_Entry = *entry;
    }
    return value;
}

bool SaveStore::KeyExists(std::string_view key, const SaveSettings& settings) {
    OpenFile* file = Open(settings.path);
    return file && file->document.Find(key) != nullptr;
}

std::vector<std::string> SaveStore::Keys(const SaveSettings& settings) {
    std::vector<std::string> keys;
    if (OpenFile* file = Open(settings.path)) {
        for (const SaveDocument::Entry& entry : file->document.entries()) {
            keys.push_back(entry.key);
        }
    }
    return keys;
}

// False means either that there was no such key or that the write failed. In the second case the
// key is already gone from memory and the file stays dirty.
bool SaveStore::DeleteKey(std::string_view key, const SaveSettings& settings) {
    OpenFile* file = Open(settings.path);
    if (!file || !file->document.Remove(key)) {
        return false;
    }
    file->dirty = true;
    return WriteThrough(*file);
}

// Asks the file system, not the open documents, so a new file whose stores still wait in a batch
// does not exist yet.
bool SaveStore::FileExists(std::string_view name) {
    const std::string path = FullPath(name);
    return !path.empty() && m_FileSystem->Exists(path);
}

void SaveStore::DeleteFile(std::string_view name) {
    const std::string path = FullPath(name);
    if (path.empty()) {
        Log::Error("Save file name \"" + std::string(name) +
                   "\" is refused: it must name a file inside the save folder.");
        return;
    }
    SaveFile::Remove(*m_FileSystem, path);
    if (const auto it = m_Files.find(name); it != m_Files.end()) {
        OpenFile& file = *it->second;
        file.document.Clear();
        file.mainGood = true;
        file.dirty = false;
        // The deletion takes effect at once, even inside a batch. The snapshot is emptied too, or
        // dropping the batch would bring the deleted keys back.
        if (file.snapshot) {
            file.snapshot.emplace();
            file.snapshotDirty = false;
        }
    }
}

SaveBatch SaveStore::BeginBatch(const SaveSettings& settings) {
    OpenFile* file = Open(settings.path);
    if (!file) {
        return {};
    }
    // Only the outermost batch takes a snapshot; inner ones just raise the depth. The dirty flag
    // is saved with it, since a write that failed earlier may have left changes that are still
    // due.
    if (file->batchDepth++ == 0) {
        file->snapshot = file->document;
        file->snapshotDirty = file->dirty;
        file->batchDropped = false;
        file->batchFailed = false;
    }
    return SaveBatch(*this, settings.path);
}

bool SaveStore::EndBatch(const std::string& name, bool commit) {
    // Looks only among the open files and does not load one: if the file has been forgotten, as
    // SetFileSystem does, this batch has no stores left to write.
    const auto it = m_Files.find(name);
    if (it == m_Files.end()) {
        return false;
    }
    OpenFile& file = *it->second;
    if (!commit) {
        file.batchDropped = true;
    }
    // An inner commit returns true before anything is written. An inner drop spoils the whole
    // batch: with two open, dropping the inner one sets batchDropped, and the outer Commit then
    // restores the snapshot and returns false.
    if (--file.batchDepth > 0) {
        return commit;
    }
    if (file.batchDropped || file.batchFailed) {
        if (file.snapshot) {
            file.document = std::move(*file.snapshot);
            file.dirty = file.snapshotDirty;
        }
        file.snapshot.reset();
        if (file.batchFailed) {
            Log::Error("Save file \"" + file.path +
                       "\": a store of the batch failed; none of the batch's stores are written.");
        } else {
            Log::Warning("Save file \"" + file.path +
                         "\": a batch of stores ended without a commit; its stores are dropped.");
        }
        file.batchDropped = false;
        file.batchFailed = false;
        return false;
    }
    file.snapshot.reset();
    // Without changes there is nothing to write, and the commit succeeds. If the flush fails, the
    // batch's stores stay in memory as dirty, because the snapshot is already gone.
    return !file.dirty || Flush(file);
}

SaveOrigin SaveStore::LoadedFrom(std::string_view name) {
    const OpenFile* file = Open(name);
    return file ? file->origin : SaveOrigin::None;
}

// Null brings back the disk. The open files are forgotten because their contents came from the
// previous file system.
void SaveStore::SetFileSystem(std::unique_ptr<SaveFileSystem> files) {
    m_FileSystem = files ? std::move(files) : std::make_unique<DiskFileSystem>();
    m_Files.clear();
}

void SaveStore::Refresh() {
    for (auto it = m_Files.begin(); it != m_Files.end();) {
        // A file in a batch is kept, since its depth and snapshot live in the entry and EndBatch
        // needs them. The others are read afresh at their next use, and changes that a failed
        // write left in memory go with them.
        if (it->second->batchDepth == 0) {
            it = m_Files.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace kindling
