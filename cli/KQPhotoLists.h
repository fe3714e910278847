#pragma once

#include <QByteArray>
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

// inputs with each list replaced by its paths, in order. readStandardInput
// gives the bytes of the standard input, nullopt with the reason in *error
// when it cannot. None, with a message that names the list, when a list
// cannot be read or "-" is given twice.
std::optional<QStringList> expanded(const QStringList &inputs, Separator separator,
    const std::function<std::optional<QByteArray>(QString *error)> &readStandardInput, QString *error);

// The paths in the bytes of a list.
QStringList pathsIn(const QByteArray &list, Separator separator);

// The standard input's bytes to its end.
std::optional<QByteArray> readStandardInput(QString *error);

} // namespace KQPhotoLists
