#pragma once

#include "naming/KQTokenPiece.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Output file names from a rename pattern. These functions read only their
// arguments, so the batch run may call them from any thread with a detached
// copy of the pattern (KQDetachedPieces).

// What one photo's output name is made from.
struct KQNamedPhoto
{
    QString path;
    QVariantMap fileAttributes; // creation and modification dates, KQFileAttributes keys
};

// The text of path's last "/"-separated component before its first "."
// (the whole component when it has no dot; empty for ".hidden.jpg").
QString KQPhotoBaseName(const QString &path);

// name made safe as one file name inside the output folder: path separators
// ("/" and "\") and control characters become "-"; a name that is then empty,
// "." or ".." is replaced by fallback mended the same way, and by "untitled"
// when that does not serve either.
QString KQMendedFileName(const QString &name, const QString &fallback);

// One output name per photo, in order, without extension. Each name is the
// pieces of pattern in order: a name token gives the photo's base name (upper
// or lower case in locale for showName "NAME" or "name"), a number token the
// photo's 1-based position zero-padded to its width, a date-created or
// date-modified token the file's date in its format, a literal string itself;
// other tokens give nothing. Each name is mended with the photo's base name as
// fallback. Names are not made unique. Empty when pattern is empty.
QStringList KQExportImageNames(const KQTokenPieces &pattern, const QList<KQNamedPhoto> &photos,
                               const QLocale &locale);

// The sample name shown under the pattern: each token's showName and each
// literal string, in order, mended with fallback "untitled". Empty when
// pattern is empty.
QString KQExampleText(const KQTokenPieces &pattern);
