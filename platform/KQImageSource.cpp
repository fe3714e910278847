#include "platform/KQImageSource.h"

#include <QImageReader>

#include <atomic>

namespace {
std::atomic<qint64> g_pixelLimit{1000000000LL};
}

QStringList KQImageSource::readableSuffixes()
{
    QStringList suffixes;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        suffixes << QString::fromLatin1(format).toLower();
    suffixes << "jpg" << "jpeg";
    suffixes.removeDuplicates();
    return suffixes;
}

qint64 KQImageSource::pixelLimit()
{
    return g_pixelLimit.load();
}

void KQImageSource::setPixelLimit(qint64 pixels)
{
    g_pixelLimit.store(pixels);
}

// FIXME: no decoders yet; every file reads as unreadable.
std::unique_ptr<KQImageSource> KQImageSource::open(const QString &path, QString *error)
{
    if (error)
        *error = QStringLiteral("no decoder for %1").arg(path);
    return nullptr;
}
