// A process killed at any moment while it saves never leaves a store that fails to load or that
// lost a save which had completed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vt {
namespace {

constexpr int kOtherKeys = 40;

std::string otherKey(int i) { return "key" + std::to_string(i); }

// Child: saves increasing counters (and every other key with the same value, so a file mixing two
// saves shows) until killed; after each save returns it reports the value on `out`.
[[noreturn]] void saveForever(const std::string& dir, int out) {
    Log log;
    auto store = SettingsStore::open(dir, log);
    if (!store) ::_exit(2);
    int value = store->getInt("counter");
    for (;;) {
        ++value;
        for (int i = 0; i < kOtherKeys; ++i) store->setInt(otherKey(i), value);
        store->setInt("counter", value);
        store->setString("label", "save " + std::to_string(value));
        if (!store->save()) ::_exit(3);
        if (::write(out, &value, sizeof value) != sizeof value) ::_exit(4);
    }
}

// The last value left in the pipe, or `last` when it holds none.
int lastReported(int in, int last) {
    int value = 0;
    while (::read(in, &value, sizeof value) == sizeof value) last = value;
    return last;
}

TEST(SettingsStoreKill, KilledWhileSavingKeepsTheLastCompletedSave) {
    test::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::mt19937 rng(90125);
    std::uniform_int_distribution<int> delayUs(0, 4000);

    int loaded = 0;  // what the store held after the previous kill
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveForever(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        // Wait for one completed save, so the kill lands among saves however slow the disk is.
        int first = 0;
        const bool started = ::read(fds[0], &first, sizeof first) == sizeof first;
        if (started) ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started && WIFSIGNALED(status))
            << "child failed with exit code " << WEXITSTATUS(status);
        const int completed = lastReported(fds[0], first);
        ::close(fds[0]);

        Log log;
        auto store = SettingsStore::open(dir.path(), log);
        ASSERT_TRUE(store) << "round " << round;
        EXPECT_TRUE(test::storeLines(log).empty()) << "round " << round << ": " << log.lines()[0];
        const int value = store->getInt("counter");
        // At most one save can have completed after the last report.
        ASSERT_GE(value, completed) << "round " << round;
        ASSERT_LE(value, completed + 1) << "round " << round;
        for (int i = 0; i < kOtherKeys; ++i)
            ASSERT_EQ(store->getInt(otherKey(i)), value) << "round " << round << " key " << i;
        ASSERT_EQ(store->getString("label"), "save " + std::to_string(value));
        ASSERT_GT(value, loaded) << "round " << round;
        loaded = value;
    }
}

}  // namespace
}  // namespace vt
