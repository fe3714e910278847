#include "cli/KQPhotoLists.h"

#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"
#include "platform/KQNativePath.h"

#include <QFile>

#include <cstdio>

namespace KQPhotoLists {

QStringList pathsIn(const QByteArray &list, Separator separator)
{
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

std::optional<QByteArray> readStandardInput(QString *error)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return KQFail(error, input.errorString(), std::nullopt);
    QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return KQFail(error, input.errorString(), std::nullopt);
    return bytes;
}

std::optional<QStringList> expanded(const QStringList &inputs, Separator separator,
    const std::function<std::optional<QByteArray>(QString *error)> &readStandardInput, QString *error)
{
    QStringList paths;
    bool isStandardInputRead = false;
    for (const QString &input : inputs) {
        QString problem;
        if (input == QLatin1String("-")) {
            if (isStandardInputRead)
                return KQFail(
                    error, QStringLiteral("- (the standard input) can be given once"), std::nullopt);
            isStandardInputRead = true;
            const std::optional<QByteArray> list = readStandardInput(&problem);
            if (!list)
                return KQFail(error,
                    QStringLiteral("cannot read the photos of the standard input: %1").arg(problem),
                    std::nullopt);
            paths << pathsIn(*list, separator);
            continue;
        }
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
        const QByteArray bytes = list.readAll();
        if (list.error() != QFileDevice::NoError)
            return KQFail(error,
                QStringLiteral("cannot read the list of photos %1: %2").arg(shown, list.errorString()),
                std::nullopt);
        paths << pathsIn(bytes, separator);
    }
    return paths;
}

} // namespace KQPhotoLists
