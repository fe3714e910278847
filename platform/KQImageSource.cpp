/*
 * Opens picture files by content and keeps the process-wide limit on how many pixels an image may
 * have. Both open overloads first refuse what they can tell is unsuitable, then meet in openFile,
 * which reads a short header and offers it to the codecs in turn. The limit lives in one atomic,
 * is loaded from the settings once, and is passed on to the Qt codec whenever it is set, so both
 * work to the same number.
 */
#include "platform/KQImageSource.h"

#include "platform/KQFailure.h"
#include "platform/KQFileProbe.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageCodec.h"
#include "platform/KQQtImageCodec.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/KQWatchedImageSource.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <atomic>
#include <mutex>

namespace {

constexpr qint64 DefaultPixelLimit = 1000000000LL;
std::atomic<qint64> g_pixelLimit {DefaultPixelLimit};
std::once_flag g_pixelLimitRead;

// Has to run before g_pixelLimit is used; call_once makes repeated and concurrent calls cheap and
// harmless.
void readPixelLimitSetting()
{
    std::call_once(g_pixelLimitRead, [] {
        const qint64 stored = KQSettings::shared().contains(KQSettingKeys::DecodePixelLimit.key)
            ? KQSettings::shared().intValue(KQSettingKeys::DecodePixelLimit)
            : 0;
        // An absent, zero or negative setting leaves the default in place.
        if (stored > 0)
            g_pixelLimit.store(stored);
        KQQtImageCodec::allowPixels(g_pixelLimit.load());
    });
}

// Whether the first bytes of a file read as text: UTF-8 without control
// characters other than white space (a cut multi-byte character at the end
// is allowed).
bool looksLikeText(const QByteArray &header)
{
    for (const char c : header) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f')
            return false;
    }
    // The decoder is stateful, so a character cut off by the end of the header need not count as
    // an error; a replacement character before the last position does.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(header);
    return !text.contains(QChar::ReplacementCharacter)
        || text.indexOf(QChar::ReplacementCharacter) >= text.size() - 1;
}

} // namespace

QStringList KQImageSource::readableSuffixes()
{
    QStringList suffixes;
    for (const KQImageCodec *codec : KQImageCodec::all())
        suffixes << codec->readableSuffixes();
    // Codecs may share a suffix; the first mention keeps its place.
    suffixes.removeDuplicates();
    return suffixes;
}

qint64 KQImageSource::pixelLimit()
{
    readPixelLimitSetting();
    return g_pixelLimit.load();
}

void KQImageSource::setPixelLimit(qint64 pixels)
{
    // Settings are read first even though the value is about to be replaced: otherwise a later
    // first read would overwrite the caller's limit with the stored one.
    readPixelLimitSetting();
    if (pixels < 1)
        return;
    g_pixelLimit.store(pixels);
    KQQtImageCodec::allowPixels(pixels);
}

bool KQImageSource::isWithinPixelLimit(QSize size, QString *error)
{
    // Widened before multiplying, since 50000 × 50000 = 2,500,000,000 would overflow an int. A
    // picture exactly at the limit passes.
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 limit = pixelLimit();
    if (pixels <= limit)
        return true;
    if (error) {
        const QLocale c = QLocale::c();
        KQFail(error,
            QStringLiteral("the picture has %1 × %2 = %3 pixels, more than the limit of %4 pixels")
                .arg(size.width())
                .arg(size.height())
                .arg(c.toString(pixels), c.toString(limit)));
    }
    return false;
}

bool KQImageSource::isImageIndex(int index, QString *error) const
{
    if (index >= 0 && index < imageCount())
        return true;
    return KQFail(error, QStringLiteral("the file holds no image %1").arg(index), false);
}

std::unique_ptr<KQImageSource> KQImageSource::open(const QString &path, QString *error)
{
    const KQFileSystem::Kind kind = KQFileSystem::kindOf(path);
    if (kind == KQFileSystem::Kind::Missing)
        return KQFail(error, QStringLiteral("there is no file at “%1”").arg(path), nullptr);
    if (kind == KQFileSystem::Kind::Folder)
        return KQFail(error, QStringLiteral("“%1” is a folder").arg(path), nullptr);
    return openFile(path, error);
}

// Relies on the probe's earlier answer, so a file that has vanished since is only noticed when
// openFile opens it.
std::unique_ptr<KQImageSource> KQImageSource::open(const KQFileProbe &probe, QString *error)
{
    if (!probe.isRegularFile())
        return KQFail(error, probe.reason(), nullptr);
    return openFile(probe.path(), error);
}

std::unique_ptr<KQImageSource> KQImageSource::openFile(const QString &path, QString *error)
{
    // Codecs may decode through Qt, whose allowance must be set before any of them reads.
    readPixelLimitSetting();
    QFile file;
    QString openError;
    if (!KQFileSystem::openForReading(file, path, &openError))
        return KQFail(error, QStringLiteral("“%1” cannot be read: %2").arg(path, openError), nullptr);
    const QByteArray header = file.read(KQImageCodec::headerSize);
    file.close();
    if (header.isEmpty())
        return KQFail(error, QStringLiteral("not a picture: the file is empty"), nullptr);

    // The content decides, never the name: a PNG called .jpg reads as a PNG.
    for (const KQImageCodec *codec : KQImageCodec::all()) {
        // The first codec to accept the header is final: if its read then fails, its reason is
        // reported and no later codec is tried, so the order of all() matters.
        if (!codec->canRead(header))
            continue;
        QString reason;
        std::unique_ptr<KQImageSource> source
            = KQOpenWatchedImageSource([&](QString *error) { return codec->read(path, error); }, &reason);
        if (!source)
            return KQFail(error, reason, nullptr);
        return source;
    }
    return KQFail(error,
        looksLikeText(header) ? QStringLiteral("not a picture: the file holds text")
                              : QStringLiteral("not a picture: no decoder knows its content"),
        nullptr);
}
