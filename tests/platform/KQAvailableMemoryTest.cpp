/*
 * Checks the figure for available memory against small fake trees of kernel files, then once
 * against the running machine. Each table row lists the files of one setup and the bytes expected
 * from it; availableIn writes them under a temporary folder and passes its "proc" and "cgroup"
 * subfolders to KQAvailableMemory. The expected figure is the smallest of the machine's
 * MemAvailable and the room left under each limit found. Zero means that no room is left, while -1
 * means that nothing could be read.
 */
#include "platform/KQAvailableMemory.h"

#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// MemAvailable of the fake machine.
constexpr qint64 Machine = 8000 * MiB;

using Files = std::vector<std::pair<const char *, const char *>>;

// A fake /proc (under "proc/") and cgroup mount (under "cgroup/") with the
// machine's meminfo and the given files.
qint64 availableIn(const Files &files)
{
    // The tree has to exist until KQAvailableMemory has read it; it is a local, so it lasts until
    // the return expression has been evaluated.
    TemporaryFolder tree;
    Files all = files;
    // Every setup gets the same meminfo: 8192000 kB / 1024 = 8000 MiB, the value of Machine. It is
    // written last, so a row that listed "proc/meminfo" itself would be overwritten.
    all.emplace_back("proc/meminfo", "MemTotal:       16000000 kB\nMemAvailable:    8192000 kB\n");
    for (const auto &[name, text] : all) {
        const QString path = tree.filePath(QString::fromUtf8(name));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this
        // function returns a figure. The QFile closes at the end of each round, so its text is on
        // disk before the figure is taken.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    return KQAvailableMemory({.procFolder = tree.filePath("proc"), .cgroupFolder = tree.filePath("cgroup")});
}

} // namespace

TEST(KQAvailableMemory, takesTheSmallestRoomUnderEveryLimitThatIsSet)
{
    struct Case
    {
        const char *what;
        Files files;
        qint64 expected;
    };
    // Room is the limit less the usage, with inactive file cache given back. In the second row
    // that is 1024 - (256 - 56) = 824 MiB. The v1 controller row gives 512 - (200 - 100) = 412
    // MiB, so it takes "total_inactive_file" and not the 1 byte of "inactive_file". The
    // address-space row sets the soft limit of 2048 MiB against a VmSize of 1024 MiB; VmPeak is
    // larger and must not be used.
    const std::vector<Case> cases = {
        {"no cgroup and no limit: the machine's", {}, Machine},
        {"v2 at the root, droppable page cache counted as room",
            {{"proc/self/cgroup", "0::/\n"}, {"cgroup/memory.max", "1073741824\n"},
                {"cgroup/memory.current", "268435456\n"},
                {"cgroup/memory.stat", "anon 1000\nfile 99999999\ninactive_file 58720256\n"}},
            1024 * MiB - 200 * MiB},
        {"v2 \"max\": the machine's",
            {{"proc/self/cgroup", "0::/\n"}, {"cgroup/memory.max", "max\n"},
                {"cgroup/memory.current", "4096\n"}},
            Machine},
        {"v2 limit set on an ancestor of the process's cgroup",
            {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
                {"cgroup/user.slice/app.scope/memory.max", "max\n"},
                {"cgroup/user.slice/app.scope/memory.current", "1048576\n"},
                {"cgroup/user.slice/memory.max", "536870912\n"},
                {"cgroup/user.slice/memory.current", "134217728\n"}},
            384 * MiB},
        {"v2 limit over the machine's memory: the machine's",
            {{"proc/self/cgroup", "0::/\n"}, {"cgroup/memory.max", "68719476736\n"},
                {"cgroup/memory.current", "0\n"}},
            Machine},
        {"v1 memory controller",
            {{"proc/self/cgroup", "5:cpu,cpuacct:/\n4:memory:/box/job\n0::/\n"},
                {"cgroup/memory/box/job/memory.limit_in_bytes", "536870912\n"},
                {"cgroup/memory/box/job/memory.usage_in_bytes", "209715200\n"},
                {"cgroup/memory/box/job/memory.stat",
                    "cache 0\ninactive_file 1\ntotal_inactive_file 104857600\n"}},
            412 * MiB},
        {"v1 without a limit (a number near 2^63): the machine's",
            {{"proc/self/cgroup", "4:memory:/\n"},
                {"cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
                {"cgroup/memory/memory.usage_in_bytes", "209715200\n"}},
            Machine},
        {"v1 limit of a container whose own cgroup is the mount's root",
            {{"proc/self/cgroup", "4:memory:/docker/0123abcd\n"},
                {"cgroup/memory/memory.limit_in_bytes", "1073741824\n"},
                {"cgroup/memory/memory.usage_in_bytes", "0\n"}},
            1024 * MiB},
        {"a path leading out of the mount reads the mount's root only",
            {{"proc/self/cgroup", "0::/../../outside\n"}, {"outside/memory.max", "1\n"},
                {"outside/memory.current", "0\n"}, {"cgroup/memory.max", "2097152\n"},
                {"cgroup/memory.current", "1048576\n"}},
            1 * MiB},
        {"address-space limit against what the process already holds",
            {{"proc/self/limits",
                 "Limit                     Soft Limit           Hard Limit           Units\n"
                 "Max file size             unlimited            unlimited            bytes\n"
                 "Max address space         2147483648           unlimited            bytes\n"},
                {"proc/self/status", "Name:\tovelin\nVmPeak:\t 9999999 kB\nVmSize:\t 1048576 kB\n"}},
            1024 * MiB},
        {"address space unlimited: the machine's",
            {{"proc/self/limits",
                 "Max address space         unlimited            unlimited            bytes\n"},
                {"proc/self/status", "VmSize:\t 1048576 kB\n"}},
            Machine},
        {"usage over the limit: no room at all",
            {{"cgroup/memory.max", "1048576\n"}, {"cgroup/memory.current", "2097152\n"}}, 0},
        {"malformed figures are no limit",
            {{"proc/self/cgroup", "garbage\n::\n0::/\n"}, {"cgroup/memory.max", "a lot\n"},
                {"cgroup/memory.current", "-5\n"},
                {"proc/self/limits", "Max address space         -1           unlimited            bytes\n"}},
            Machine},
    };
    for (const Case &row : cases) {
        // Names the row in any failure message, as all rows share one expectation.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(availableIn(row.files), row.expected);
    }
}

TEST(KQAvailableMemory, isUnknownWhenNothingCanBeRead)
{
    // Neither subfolder is created, so even meminfo is absent. The answer must differ from 0,
    // which the table above expects when usage exceeds a limit.
    TemporaryFolder empty;
    EXPECT_EQ(
        KQAvailableMemory({.procFolder = empty.filePath("proc"), .cgroupFolder = empty.filePath("cgroup")}),
        -1);
}

TEST(KQAvailableMemory, readsThisMachine)
{
    // The kernel's own files, whatever their limits: a positive figure.
    EXPECT_GT(KQAvailableMemory(), 0);
}
