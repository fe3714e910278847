#pragma once

#include <QString>
#include <QtGlobal>

// Where the memory figures are read from; a test points them at a fake tree.
struct KQMemorySources
{
    // Holds "meminfo", "self/cgroup", "self/limits" and "self/status".
    QString procFolder = QStringLiteral("/proc");
    // The cgroup mount: v2's files at its root (or below, along the process's
    // cgroup path), v1's memory controller in "memory/".
    QString cgroupFolder = QStringLiteral("/sys/fs/cgroup");
};

// Bytes the process can still get: the smallest of the machine's available
// memory (MemAvailable), the room under each cgroup v2 or v1 memory limit of
// the process's cgroup and its ancestors (page cache that can be dropped
// counted as room), and the room under the address-space limit (RLIMIT_AS).
// −1 when none of them is known. A limit of "max" or absent is no limit.
qint64 KQAvailableMemory(const KQMemorySources &sources = {});
