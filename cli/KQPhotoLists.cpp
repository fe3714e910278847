/*
 * Turns the operands of a run into one flat list of paths, reading those that stand for lists.
 * Each list is first read whole as bytes, with its limits checked while it grows, and only then
 * split into paths by the same separator. The limit on paths is checked for each list and again
 * for the sum, and the first problem ends the whole expansion.
 */
#include "cli/KQPhotoLists.h"

#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"
#include "platform/KQNativePath.h"

#include <QFile>

#include <cstdio>

namespace KQPhotoLists {

QStringList pathsIn(const QByteArray &list, Separator separator)
{
    // Splitting leaves an empty piece after a closing separator, which is dropped below. CR is cut
    // before that check, so a blank CR LF line goes too: "a", a blank line and "b" give two paths.
    // With NUL separators CR and line feed are part of the path.
    QStringList paths;
    for (QByteArray entry : list.split(separator == Separator::Nul ? '\0' : '\n')) {
        // A list written on another system ends its lines with CR LF.
        if (separator == Separator::Line && entry.endsWith('\r'))
            entry.chop(1);
        if (!entry.isEmpty())
            paths << KQNativePath::fromBytes(entry);
    }
    return paths;
}

std::optional<QByteArray> readList(QIODevice &device, Separator separator, QString *error)
{
    const char end = separator == Separator::Nul ? '\0' : '\n';
    QByteArray bytes;
    // entries counts the finished entries that are not empty, and entryStart is where the current
    // one begins. Both carry over from chunk to chunk, so an entry may lie across two reads.
    qint64 entries = 0;
    qint64 entryStart = 0;
    constexpr qint64 chunk = 1 << 20;
    while (true) {
        const qsizetype before = bytes.size();
        // Makes room for a full chunk; the resize after the read cuts off what was not filled.
        bytes.resize(before + chunk);
        const qint64 read = device.read(bytes.data() + before, chunk);
        if (read < 0) {
            return KQFail(error, device.errorString(), std::nullopt);
        }
        bytes.resize(before + read);
        for (qsizetype i = before; i < bytes.size(); ++i) {
            if (bytes[i] != end)
                continue;
            // Adds 1 only if the entry has at least one byte. For "a", an empty line and "b"
            // without a closing newline, the separators at 1 and 2 count 1 and 0, and the check
            // below adds the unfinished "b".
            entries += i > entryStart;
            entryStart = i + 1;
        }
        if (bytes.size() - entryStart > maximumPathBytes)
            return KQFail(error, QStringLiteral("an entry is longer than %1 bytes").arg(maximumPathBytes),
                std::nullopt);
        if (entries + (bytes.size() > entryStart) > maximumPaths)
            return KQFail(
                error, QStringLiteral("it names more than %1 photos").arg(maximumPaths), std::nullopt);
        // Checked after each read, so the bytes held exceed the limit by one chunk at most before
        // the list is refused.
        if (bytes.size() > maximumListBytes)
            return KQFail(
                error, QStringLiteral("it is longer than %1 bytes").arg(maximumListBytes), std::nullopt);
        // Zero is taken as the end of the list, so the device must be one that waits for its data.
        if (read == 0)
            break;
    }
    return bytes;
}

std::optional<QByteArray> readStandardInput(Separator separator, QString *error)
{
    QFile input;
    // A QFile opened on an existing stream does not close it by default, so stdin stays open
    // afterwards.
    if (!input.open(stdin, QIODevice::ReadOnly))
        return KQFail(error, input.errorString(), std::nullopt);
    return readList(input, separator, error);
}

std::optional<QStringList> expanded(const QStringList &inputs, Separator separator,
    const std::function<std::optional<QByteArray>(Separator separator, QString *error)> &readStandardInput,
    QString *error)
{
    QStringList paths;
    bool isStandardInputRead = false;
    for (const QString &input : inputs) {
        QString problem;
        if (input == QLatin1String("-")) {
            // A second read would find the stream at its end and silently add nothing.
            if (isStandardInputRead)
                return KQFail(
                    error, QStringLiteral("- (the standard input) can be given once"), std::nullopt);
            isStandardInputRead = true;
            const std::optional<QByteArray> list = readStandardInput(separator, &problem);
            if (!list)
                return KQFail(error,
                    QStringLiteral("cannot read the photos of the standard input: %1").arg(problem),
                    std::nullopt);
            paths << pathsIn(*list, separator);
            // Each list may be within the limit and the sum beyond it: two lists of 600,000 paths
            // pass readList, but fail here at the second. Plain operands before a list count as
            // well.
            if (paths.size() > maximumPaths)
                return KQFail(error, QStringLiteral("the lists name more than %1 photos").arg(maximumPaths),
                    std::nullopt);
            continue;
        }
        // Only operands are looked at, not the paths within a list, so a line "-" or "@x" there
        // names a file. As an operand, a file called @x can be given as ./@x.
        if (!input.startsWith(u'@')) {
            paths << input;
            continue;
        }
        const QString file = input.mid(1);
        const QString shown = KQNativePath::shown(file);
        if (file.isEmpty())
            return KQFail(error, QStringLiteral("@ needs the list file's name (@FILE)"), std::nullopt);
        if (KQFileSystem::kindOf(file) == KQFileSystem::Kind::Folder)
            return KQFail(error,
                QStringLiteral("cannot read the list of photos %1: it is a folder").arg(shown), std::nullopt);
        QFile list;
        if (!KQFileSystem::openForReading(list, file, &problem))
            return KQFail(error, QStringLiteral("cannot read the list of photos %1: %2").arg(shown, problem),
                std::nullopt);
        const std::optional<QByteArray> bytes = readList(list, separator, &problem);
        if (!bytes)
            return KQFail(error, QStringLiteral("cannot read the list of photos %1: %2").arg(shown, problem),
                std::nullopt);
        paths << pathsIn(*bytes, separator);
        if (paths.size() > maximumPaths)
            return KQFail(
                error, QStringLiteral("the lists name more than %1 photos").arg(maximumPaths), std::nullopt);
    }
    return paths;
}

} // namespace KQPhotoLists
