#pragma once

#include "naming/KQTokenPiece.h"

class KQImageBrowserItem;

#include <QDateTime>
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
    enum class Kind {
        File, // path names a picture file
        Frame, // path names a frame below its file: the last component is the frame's name, without extension
    };

    QString path;
    QVariantMap fileAttributes; // creation and modification dates, KQFileAttributes keys
    Kind kind = Kind::File;
    QDateTime shotAt = {}; // the shooting moment; invalid when unknown
    QString model = {}; // the camera model; empty when unknown

    // What the output name of the photo entry is made from; its shooting
    // moment and camera from properties, its image properties, when given.
    static KQNamedPhoto of(const KQImageBrowserItem &entry, const QVariantMap &properties = {});
};

// The moment a photo was taken, from its image properties (EXIF
// DateTimeOriginal, read as local time); invalid when they hold none.
QDateTime KQShootingMoment(const QVariantMap &properties);
// The camera model of a photo's image properties; empty when they hold none.
QString KQCameraModel(const QVariantMap &properties);

// The name a photo's output name starts from: path's last "/"-separated
// component without leading dots and without its extension, the last "."
// and what follows ("2024.05.01 party.jpg" gives "2024.05.01 party",
// ".hidden.jpg" "hidden"; the whole component when it has no dot). A frame's
// name is the whole last component.
QString KQPhotoBaseName(const QString &path, KQNamedPhoto::Kind kind = KQNamedPhoto::Kind::File);

// name made safe as one file name inside the output folder: path separators
// ("/" and "\") and control characters become "-"; a name that is then empty,
// "." or ".." is replaced by fallback mended the same way, and by "untitled"
// when that does not serve either.
QString KQMendedFileName(const QString &name, const QString &fallback);

// One output name per photo, in order, without extension. Each name is the
// pieces of pattern in order: a name token gives the photo's base name (upper
// or lower case in locale for showName "NAME" or "name"), a number token the
// photo's 1-based position zero-padded to its width, a date-created or
// date-modified token the file's date in its format, a shooting-date token
// the photo's shooting date, a name token named "MODEL" the camera model
// (trimmed, at most KQMaximumModelInName characters), a literal string
// itself; other tokens give nothing. Each name is mended with the photo's base name as
// fallback. Names are not made unique. Empty when pattern is empty.
inline constexpr qsizetype KQMaximumModelInName = 64;

QStringList KQExportImageNames(
    const KQTokenPieces &pattern, const QList<KQNamedPhoto> &photos, const QLocale &locale);

// The sample name shown under the pattern: each token's showName and each
// literal string, in order, mended with fallback "untitled". Empty when
// pattern is empty.
QString KQExampleText(const KQTokenPieces &pattern);
