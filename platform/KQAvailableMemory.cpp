#include "platform/KQAvailableMemory.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

namespace {

// Kernel files are small; a fake or broken one is not read past this.
constexpr qint64 MaxFileBytes = 1 << 20;
// cgroup v1 says "no limit" with a number near 2^63.
constexpr qint64 NoLimitAbove = qint64(1) << 60;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(MaxFileBytes);
}

std::optional<qint64> parseBytes(const QByteArray &text)
{
    bool isNumber = false;
    const qint64 value = text.trimmed().toLongLong(&isNumber);
    if (!isNumber || value < 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> readBytes(const QString &path)
{
    return parseBytes(readFile(path));
}

// The number after "key" in a file of "key value" lines (meminfo, status,
// memory.stat), times scale.
std::optional<qint64> fieldOf(const QByteArray &text, const QByteArray &key, qint64 scale = 1)
{
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words.first() == key) {
            if (const std::optional<qint64> value = parseBytes(words.at(1)))
                return *value > NoLimitAbove / scale ? NoLimitAbove : *value * scale;
        }
    }
    return std::nullopt;
}

class Smallest
{
public:
    void offer(std::optional<qint64> bytes)
    {
        if (bytes && (m_bytes < 0 || *bytes < m_bytes))
            m_bytes = std::max<qint64>(*bytes, 0);
    }
    qint64 bytes() const { return m_bytes; }

private:
    qint64 m_bytes = -1;
};

// The cgroup paths of the process, from "self/cgroup": the unified (v2)
// path and the v1 memory controller's.
struct CgroupPaths
{
    QString unified = QStringLiteral("/");
    QString memory = QStringLiteral("/");
};

CgroupPaths cgroupPathsOf(const QByteArray &text)
{
    CgroupPaths paths;
    for (const QByteArray &line : text.split('\n')) {
        // "id:controllers:path"; the path may itself hold colons.
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QString path = QString::fromUtf8(line.mid(second + 1));
        if (line.left(first) == "0" && controllers.isEmpty())
            paths.unified = path;
        else if (controllers.split(',').contains("memory"))
            paths.memory = path;
    }
    return paths;
}

// The folders from root/path up to root. A path leading out of root (which
// a kernel never writes) is taken as root alone.
QStringList foldersUpFrom(const QString &root, const QString &path)
{
    QString relative = QDir::cleanPath(QStringLiteral("/") + path);
    if (relative.contains(QLatin1String("/..")))
        relative = QStringLiteral("/");
    QStringList folders;
    for (;;) {
        folders << (relative == QLatin1String("/") ? root : root + relative);
        if (relative == QLatin1String("/"))
            return folders;
        relative = relative.left(std::max<qsizetype>(relative.lastIndexOf(QLatin1Char('/')), 1));
    }
}

// Room under one cgroup's limit: limit − (usage − droppable page cache).
std::optional<qint64> roomUnder(
    std::optional<qint64> limit, std::optional<qint64> usage, std::optional<qint64> droppable)
{
    if (!limit || *limit >= NoLimitAbove || !usage)
        return std::nullopt;
    return *limit - std::max<qint64>(*usage - droppable.value_or(0), 0);
}

} // namespace

qint64 KQAvailableMemory(const KQMemorySources &sources)
{
    Smallest smallest;
    smallest.offer(fieldOf(readFile(sources.procFolder + QStringLiteral("/meminfo")), "MemAvailable:", 1024));

    const CgroupPaths paths = cgroupPathsOf(readFile(sources.procFolder + QStringLiteral("/self/cgroup")));
    for (const QString &folder : foldersUpFrom(sources.cgroupFolder, paths.unified)) {
        smallest.offer(roomUnder(readBytes(folder + QStringLiteral("/memory.max")),
            readBytes(folder + QStringLiteral("/memory.current")),
            fieldOf(readFile(folder + QStringLiteral("/memory.stat")), "inactive_file")));
    }
    for (const QString &folder :
        foldersUpFrom(sources.cgroupFolder + QStringLiteral("/memory"), paths.memory)) {
        smallest.offer(roomUnder(readBytes(folder + QStringLiteral("/memory.limit_in_bytes")),
            readBytes(folder + QStringLiteral("/memory.usage_in_bytes")),
            fieldOf(readFile(folder + QStringLiteral("/memory.stat")), "total_inactive_file")));
    }

    // "Max address space  <soft> <hard> bytes", against the address space
    // the process already holds.
    for (const QByteArray &line : readFile(sources.procFolder + QStringLiteral("/self/limits")).split('\n')) {
        if (!line.startsWith("Max address space"))
            continue;
        const std::optional<qint64> limit = parseBytes(line.mid(17).simplified().split(' ').value(0));
        const std::optional<qint64> used
            = fieldOf(readFile(sources.procFolder + QStringLiteral("/self/status")), "VmSize:", 1024);
        smallest.offer(roomUnder(limit, used, std::nullopt));
    }
    return smallest.bytes();
}
