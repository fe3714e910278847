#pragma once

#include "platform/KQImageSource.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

// The photo file at path decoded as the screen shows it: upright, reduced as
// options say, and converted into sRGB from the colour profile its
// properties carry (a photo in another space is shown as its output looks
// once converted, not with its numbers taken as sRGB). Null, with the
// decoder's reason in *error when given, when the file cannot be decoded.
// Safe to call from any thread.
QImage KQScreenImageOfFile(const QString &path, const QVariantMap &properties,
    const KQThumbnailOptions &options, QString *error = nullptr);
