#include "platform/save/save_file.h"
#include "platform/save/save_file_system.h"
#include "save_test_types.h"

#include <map>
#include <memory>
#include <random>

namespace kindling::test {
namespace {

/// A disk held in memory that knows what a power cut would leave: each file's content as last flushed, and each
/// folder's names as last flushed. Everything else (writes not flushed, new names, renames and removals of a
/// folder not flushed since) is lost at the cut.
struct Disk {
    struct File {
        std::string written;
        std::string flushed;
    };
    std::map<int, File> files;
    std::map<std::string, int> names;
    std::map<std::string, int> flushedNames;
    int nextFile = 1;
    /// Operations that change something, counted so a cut can fall between any two of them.
    long operations = 0;
    /// The power goes when `operations` reaches it; -1 for never.
    long cutAt = -1;
    bool off = false;

    void PowerCut() {
        off = true;
        names = flushedNames;
        for (auto& [id, file] : files) {
            file.written = file.flushed;
        }
    }
    void PowerOn() {
        off = false;
        cutAt = -1;
    }
};

/// The save store's file operations on a Disk: every operation that changes something may be the one at which
/// the power goes; from then on nothing reaches the disk.
class PowerCutFileSystem final : public SaveFileSystem {
public:
    explicit PowerCutFileSystem(std::shared_ptr<Disk> disk) : m_Disk(std::move(disk)) {}

    int Open(const std::string& path, std::string& error) override {
        if (!Step(error)) {
            return -1;
        }
        const int id = m_Disk->nextFile++;
        m_Disk->files[id];
        m_Disk->names[path] = id;
        m_Handles[m_NextHandle] = id;
        return m_NextHandle++;
    }
    bool Write(int handle, std::string_view bytes, std::string& error) override {
        if (!Step(error)) {
            return false;
        }
        m_Disk->files[m_Handles.at(handle)].written.append(bytes);
        return true;
    }
    bool Flush(int handle, std::string& error) override {
        if (!Step(error)) {
            return false;
        }
        Disk::File& file = m_Disk->files[m_Handles.at(handle)];
        file.flushed = file.written;
        return true;
    }
    bool Close(int handle, std::string& error) override {
        m_Handles.erase(handle);
        return Step(error);
    }
    bool Rename(const std::string& from, const std::string& to, std::string& error) override {
        if (!Step(error)) {
            return false;
        }
        const auto it = m_Disk->names.find(from);
        if (it == m_Disk->names.end()) {
            error = "no file \"" + from + "\"";
            return false;
        }
        m_Disk->names[to] = it->second;
        m_Disk->names.erase(from);
        return true;
    }
    bool Link(const std::string& from, const std::string& to) override {
        std::string error;
        if (!Step(error) || !m_Disk->names.count(from)) {
            return false;
        }
        m_Disk->names[to] = m_Disk->names[from];
        return true;
    }
    void Remove(const std::string& path) override {
        std::string error;
        if (Step(error)) {
            m_Disk->names.erase(path);
        }
    }
    void FlushFolder(const std::string& folder) override {
        std::string error;
        if (!Step(error)) {
            return;
        }
        std::erase_if(m_Disk->flushedNames,
                      [&](const auto& entry) { return SaveFile::FolderOf(entry.first) == folder; });
        for (const auto& [name, id] : m_Disk->names) {
            if (SaveFile::FolderOf(name) == folder) {
                m_Disk->flushedNames[name] = id;
            }
        }
    }
    bool EnsureFolder(const std::string&) override { return !m_Disk->off; }
    bool Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) override {
        error.clear();
        const auto it = m_Disk->names.find(path);
        if (it == m_Disk->names.end()) {
            return false;
        }
        text = m_Disk->files[it->second].written;
        if (text.size() > maxBytes) {
            error = "too large";
            return false;
        }
        return true;
    }
    bool Exists(const std::string& path) override { return m_Disk->names.count(path) != 0; }

private:
    bool Step(std::string& error) {
        if (!m_Disk->off && m_Disk->operations++ == m_Disk->cutAt) {
            m_Disk->PowerCut();
        }
        if (m_Disk->off) {
            error = "the power is off";
            return false;
        }
        return true;
    }

    std::shared_ptr<Disk> m_Disk;
    std::map<int, int> m_Handles;
    int m_NextHandle = 3;
};

using SavePowerCutTest = SaveTest;

/// One save of the game's kind: three keys in one batch, all of one generation.
bool SaveGeneration(SaveStore& store, int generation, std::size_t payload) {
    SaveBatch batch = store.BeginBatch();
    store.Save("generation", generation);
    store.Save("payload", std::vector<int>(payload, generation));
    store.Save("check", generation);
    return batch.Commit();
}

TEST_F(SavePowerCutTest, APowerCutAnywhereInASaveLeavesTheOldSaveTheNewOneOrTheBackup) {
    std::mt19937 random(kSeed);
    std::map<int, int> fromFile; // generation read from the file -> runs
    int fromBackup = 0;
    for (int run = 0; run < 500; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto disk = std::make_shared<Disk>();
        Restart();
        store().SetFileSystem(std::make_unique<PowerCutFileSystem>(disk));
        const std::size_t payload = std::uniform_int_distribution<std::size_t>(0, 300)(random);
        // Two whole saves first, so that the file and its backup exist.
        ASSERT_TRUE(SaveGeneration(store(), 1, payload));
        ASSERT_TRUE(SaveGeneration(store(), 2, payload));
        const long before = disk->operations;
        ASSERT_TRUE(SaveGeneration(store(), 2, payload)); // measures how many operations one save takes
        const long perSave = disk->operations - before;
        disk->cutAt = disk->operations + std::uniform_int_distribution<long>(0, perSave)(random);
        SaveGeneration(store(), 3, payload);
        disk->PowerCut(); // if the save got through, the power goes right after it
        disk->PowerOn();
        // Every fifth run, the surviving file is also damaged on the disk: only its backup can stand in.
        const bool damaged = run % 5 == 4;
        if (damaged) {
            disk->files[disk->names.at(store().FullPath("SaveFile.txt"))].written = "{\"gener";
        }

        Restart();
        store().SetFileSystem(std::make_unique<PowerCutFileSystem>(disk));
        const SaveOrigin origin = store().LoadedFrom();
        const auto generation = store().Load<int>("generation");
        const auto check = store().Load<int>("check");
        const auto saved = store().Load<std::vector<int>>("payload");
        ASSERT_TRUE(generation && check && saved) << "a whole save is always there";
        EXPECT_EQ(*check, *generation);
        EXPECT_EQ(*saved, std::vector<int>(payload, *generation));
        if (damaged) {
            EXPECT_EQ(origin, SaveOrigin::Backup);
            EXPECT_TRUE(*generation == 1 || *generation == 2) << *generation;
            ++fromBackup;
        } else {
            EXPECT_EQ(origin, SaveOrigin::File);
            EXPECT_TRUE(*generation == 2 || *generation == 3) << *generation;
            ++fromFile[*generation];
        }
    }
    // The cuts fell both before and after the moment the new save takes over.
    EXPECT_GT(fromFile[2], 0);
    EXPECT_GT(fromFile[3], 0);
    EXPECT_EQ(fromBackup, 100);
}

} // namespace
} // namespace kindling::test
