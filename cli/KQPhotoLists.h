#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Operands of ovelin-batch that stand for lists of photos, for runs over
// more photos than a command line holds: "-" the standard input and "@FILE"
// a file, each holding one path a line, or paths ended by NUL bytes (find
// -print0). Empty entries are left out; a path keeps its bytes (KQNativePath)
// and is taken from the current folder as an operand is.
namespace KQPhotoLists {

enum class Separator { Line, Nul };

// Photos all the lists of one run may name: a million is more than a
// photographer's whole archive, and a shard of a larger run has its own list.
constexpr qsizetype maximumPaths = 1'000'000;
// Bytes of one entry: the longest path the system opens (PATH_MAX).
constexpr qsizetype maximumPathBytes = 4096;
// Bytes of one list: a million paths of 256 bytes.
constexpr qsizetype maximumListBytes = 256 * 1024 * 1024;

// inputs with each list replaced by its paths, in order. readStandardInput
// gives the bytes of the standard input, nullopt with the reason in *error
// when it cannot. None, with a message that names the list, when a list
// cannot be read, names more than maximumPaths photos or has an entry longer
// than maximumPathBytes, or "-" is given twice.
std::optional<QStringList> expanded(const QStringList &inputs, Separator separator,
    const std::function<std::optional<QByteArray>(Separator separator, QString *error)> &readStandardInput,
    QString *error);

// The paths in the bytes of a list.
QStringList pathsIn(const QByteArray &list, Separator separator);

// The bytes of a list to its end; none, with the reason, as soon as it has
// more than maximumPaths entries, one longer than maximumPathBytes or
// more than maximumListBytes in all, so
// that an endless list (yes | ovelin-batch -) is refused before it fills
// the memory.
std::optional<QByteArray> readList(QIODevice &device, Separator separator, QString *error);

// The standard input's bytes to its end, as readList reads them.
std::optional<QByteArray> readStandardInput(Separator separator, QString *error);

} // namespace KQPhotoLists
