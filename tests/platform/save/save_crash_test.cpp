#include "save_test_types.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace kindling::test {
namespace {

using SaveCrashTest = SaveTest;

constexpr int kPayload = 4000;

// The child: saves generation after generation, each as three keys in one batch, until it is killed. It tells
// the parent through `ready` once its first save is on disk, so that the kill falls among later saves however slow
// the start (sanitizers make it slow).
[[noreturn]] void SaveForever(const EngineSettings& settings, int firstGeneration, int ready) {
    Engine engine(settings);
    engine.log().SetEchoToStderr(false);
    SaveStore& store = engine.System<SaveStore>();
    for (int generation = firstGeneration;; ++generation) {
        SaveBatch batch = store.BeginBatch();
        store.Save("generation", generation);
        store.Save("payload", std::vector<int>(kPayload, generation));
        store.Save("check", generation);
        batch.Commit();
        if (generation == firstGeneration) {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write(ready, &byte, 1);
            ::close(ready);
        }
    }
}

// Reads one file afresh and checks that it is whole: every key there, all from the same generation, no error.
void ExpectWhole(SaveStore& store, LogCapture& log, const std::string& name, int round) {
    store.Refresh();
    log.Clear();
    const SaveSettings file{name};
    const auto generation = store.Load<int>("generation", file);
    const auto check = store.Load<int>("check", file);
    const auto payload = store.Load<std::vector<int>>("payload", file);
    ASSERT_TRUE(generation && check && payload) << name << " after kill " << round;
    EXPECT_EQ(*generation, *check) << name << " after kill " << round;
    ASSERT_EQ(payload->size(), static_cast<std::size_t>(kPayload)) << name << " after kill " << round;
    EXPECT_EQ(payload->front(), *generation);
    EXPECT_EQ(payload->back(), *generation);
    EXPECT_TRUE(log.errors().empty() && log.warnings().empty()) << name << " after kill " << round;
}

TEST_F(SaveCrashTest, AKillAtAnyMomentLeavesTheWholeOldFileOrTheWholeNewOne) {
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 6000);
    int kills = 0;
    int checkedFiles = 0;
    for (int round = 0; round < 110; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SaveForever(settings(), round * 100000, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ++kills;
        }
        if (store().FileExists()) {
            ++checkedFiles;
            ExpectWhole(store(), log(), "SaveFile.txt", round);
        }
        if (store().FileExists("SaveFile.txt.bak")) {
            ExpectWhole(store(), log(), "SaveFile.txt.bak", round);
        }
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GE(kills, 100);
    EXPECT_EQ(checkedFiles, 110);
}

} // namespace
} // namespace kindling::test
