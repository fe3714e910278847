#include "platform/KQInterruptWatcher.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Forks a process that watches with a cancel that sets a flag, is terminated,
// then runs on as work would: for heedless work for up to 30 s, for heeding
// work until the flag is set. Returns its exit status.
int statusOfTerminatedProcess(bool isWorkHeedless)
{
    const pid_t child = fork();
    if (child == 0) {
        std::atomic<bool> isCancelled {false};
        {
            const KQInterruptWatcher watcher([&] { isCancelled = true; }, 200);
            kill(getpid(), SIGTERM);
            for (int i = 0; i < 3000 && (isWorkHeedless || !isCancelled); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        _exit(isCancelled ? 7 : 0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A stop that stops: work that heeds the cancel ends as it chooses; work
// that does not is ended with status 130 after the grace time, not at the
// end of its own 30 seconds.
TEST(KQInterruptWatcher, aTerminationCancelsAndEndsWhatDoesNotHeedIt)
{
    EXPECT_EQ(statusOfTerminatedProcess(false), 7);
    EXPECT_EQ(statusOfTerminatedProcess(true), 130);
}
