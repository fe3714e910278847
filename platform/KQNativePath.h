#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File names on Linux are bytes, and not every byte string is UTF-8. A path is
// held as a QString all the same: each byte that is not part of valid UTF-8
// is kept in it as one lone surrogate U+DC80…U+DCFF, so the path still leads
// to the file it came from. Qt's own file classes cannot open such a path
// (they write it as UTF-8); the platform services that take paths can.
namespace KQNativePath {

// The path of the file whose name's bytes are bytes. Valid UTF-8 decodes as
// Qt decodes it; every other byte is kept.
QString fromBytes(const QByteArray &bytes);

// The bytes the system knows path by: the exact bytes fromBytes() was given,
// the UTF-8 of any other path (as QFile::encodeName gives it).
QByteArray toBytes(const QString &path);

// Whether path keeps bytes that are not UTF-8 (and so only the platform
// services reach its file).
bool hasKeptBytes(const QString &path);

// The program's arguments after its name (argv[1…]), each read as a path
// is, so a file named on the command line is found whatever its bytes.
QStringList fromArguments(int argc, const char *const *argv);

// path as it is shown, and as names made from it are written: each kept byte
// becomes U+FFFD, the rest stays as it is.
QString shown(const QString &path);

} // namespace KQNativePath
