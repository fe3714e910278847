#include "text/KQInfoStamp.h"

#include "core/KQPhoto.h"
#include "naming/KQDateToken.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageProperties.h"
#include "text/KQText.h"

#include <QDateTime>
#include <QVariantList>

#include <cmath>
#include <optional>

namespace {

namespace Props = KQImageProperties;

// Largest magnitude a double converts to qint64 without overflow.
constexpr double WholeNumberLimit = 9.2e18;

std::optional<qint64> truncated(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= WholeNumberLimit)
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> rounded(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= WholeNumberLimit)
        return std::nullopt;
    return qint64(std::llround(value));
}

QString wholeNumberOrZero(const QVariant &value)
{
    return QString::number(truncated(value.toDouble()).value_or(0));
}

// f-numbers are marked in tenths (f/1.4, f/2.8, f/5.6): show one decimal when
// there is one, so an f/2.8 photo never reads as f/2.
QString apertureOrZero(const QVariant &value)
{
    const double f = value.toDouble();
    if (!std::isfinite(f) || f <= 0 || f > 1e6)
        return QStringLiteral("0");
    const double tenths = std::round(f * 10) / 10;
    return QString::number(tenths, 'f', tenths == std::floor(tenths) ? 0 : 1);
}

QString fileName(const QString &path)
{
    QString name = path.mid(path.lastIndexOf('/') + 1);
    // A leading dot names a hidden file, not an extension.
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QString exposure(const QVariantMap &exif)
{
    // Read in single precision, as the stored value is a float.
    const float t = exif.value(Props::ExposureTime).toFloat();
    std::optional<qint64> whole;
    if (t > 0 && t < 1) {
        whole = rounded(1.0f / t);
        return whole ? QStringLiteral("1 / %1").arg(*whole) : QString();
    }
    if (t >= 1)
        whole = truncated(t);
    return whole ? QString::number(*whole) : QString();
}

QString iso(const QVariantMap &exif)
{
    const QVariantList ratings = exif.value(Props::ISOSpeedRatings).toList();
    if (ratings.isEmpty())
        return {};
    const std::optional<qint64> first = truncated(ratings.first().toDouble());
    return first ? QString::number(*first) : QString();
}

QString nameFieldValue(const QString &name, const KQPhoto &photo)
{
    const QVariantMap exif = photo.propertiesDic.value(Props::ExifDictionary).toMap();
    if (name == QLatin1String("NAME"))
        return fileName(photo.path);
    if (name == QLatin1String("COUNTER"))
        return QString::number(photo.index() + 1);
    if (name == QLatin1String("MODEL"))
        return photo.propertiesDic.value(Props::TIFFDictionary).toMap().value(Props::Model).toString();
    if (name == QLatin1String("EXPOSURE"))
        return exposure(exif);
    if (name == QLatin1String("FNUMBER"))
        return apertureOrZero(exif.value(Props::FNumber));
    if (name == QLatin1String("ISO"))
        return iso(exif);
    if (name == QLatin1String("FOCAL"))
        return wholeNumberOrZero(exif.value(Props::FocalLength));
    if (name == QStringLiteral("©") || name == QStringLiteral("®"))
        return name;
    return {};
}

QDateTime shootingMoment(const KQPhoto &photo)
{
    const QVariantMap exif = photo.propertiesDic.value(Props::ExifDictionary).toMap();
    return QDateTime::fromString(exif.value(Props::DateTimeOriginal).toString(),
                                 QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

QDateTime fileMoment(const KQPhoto &photo, const char *key)
{
    return photo.fileAttributesDic.value(key).toDateTime();
}

QString uncappedValue(const KQToken &token, const KQPhoto *photo, bool isTokenName);

} // namespace

QString KQInfoStampValue(const KQToken &token, const KQPhoto *photo, bool isTokenName)
{
    return KQCappedFieldValue(uncappedValue(token, photo, isTokenName));
}

QString KQCappedFieldValue(const QString &value)
{
    if (value.size() <= KQMaximumFieldLength)
        return value;
    // Cut before a whole character, never between the halves of a surrogate pair.
    qsizetype cut = KQMaximumFieldLength - 1;
    if (value.at(cut).isLowSurrogate())
        --cut;
    return value.left(cut) + QChar(0x2026);
}

namespace {

QString uncappedValue(const KQToken &token, const KQPhoto *photo, bool isTokenName)
{
    const KQTokenKind kind = token.kind();
    if (kind == KQTokenKind::Number)
        return {};
    if (isTokenName)
        return QStringLiteral("{%1}").arg(token.name());
    if (!photo)
        return {};
    if (kind == KQTokenKind::Name)
        return nameFieldValue(token.name(), *photo);

    QDateTime moment;
    switch (kind) {
    case KQTokenKind::DateCreated:
        moment = fileMoment(*photo, KQFileAttributes::CreationDate);
        break;
    case KQTokenKind::DateModified:
        moment = fileMoment(*photo, KQFileAttributes::ModificationDate);
        break;
    default:
        moment = shootingMoment(*photo);
        break;
    }
    const auto *dateToken = dynamic_cast<const KQDateToken *>(&token);
    return dateToken ? dateToken->formatted(moment, token.context().locale) : QString();
}

} // namespace

QString KQInfoStampString(const KQTokenPieces &pieces, const KQPhoto *photo, bool isTokenName)
{
    QString result;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *literal = std::get_if<QString>(&piece))
            result += *literal;
        else if (const KQTokenPtr &token = std::get<KQTokenPtr>(piece))
            result += KQInfoStampValue(*token, photo, isTokenName);
    }
    return result;
}

