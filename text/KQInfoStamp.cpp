#include "text/KQInfoStamp.h"

#include "core/KQPhoto.h"
#include "naming/KQDateToken.h"
#include "naming/KQExportNames.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageProperties.h"
#include "text/KQMetadataFields.h"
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

// value with at most decimals decimals, rounded as printf rounds, without
// trailing zeros: "7.8", "50", "0.95".
QString withDecimals(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// A positive camera value with one decimal when it has one, as lenses are
// marked: an f/2.8 photo never reads as f/2 nor a 7.8 mm lens as 7 mm.
// Apertures wider than f/1 take two (f/0.95). Nothing when the photo has none.
enum class CameraValue { Aperture, FocalLength };
QString cameraValue(const QVariant &value, CameraValue kind)
{
    if (!value.isValid())
        return {};
    const double number = value.toDouble();
    if (!std::isfinite(number) || number <= 0 || number > 1e6)
        return {};
    return withDecimals(number, kind == CameraValue::Aperture && number < 1 ? 2 : 1);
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

// Shutter speeds are marked as fractions up to a quarter second ("1 / 250")
// and in seconds above ("0.4", "4"), as photographers read them.
QString exposure(const QVariantMap &exif)
{
    const QVariant stored = exif.value(Props::ExposureTime);
    const double t = stored.toDouble();
    if (!stored.isValid() || !std::isfinite(t) || t <= 0 || t > 1e6)
        return {};
    // A hair above 1/4, as a rational 1/4 may come out of a float.
    if (t < 0.25001) {
        const std::optional<qint64> denominator = rounded(1 / t);
        return denominator ? QStringLiteral("1 / %1").arg(*denominator) : QString();
    }
    return withDecimals(t, 1);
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
        return KQCameraModel(photo.propertiesDic);
    if (name == QLatin1String("EXPOSURE"))
        return exposure(exif);
    if (name == QLatin1String("FNUMBER"))
        return cameraValue(exif.value(Props::FNumber), CameraValue::Aperture);
    if (name == QLatin1String("ISO"))
        return iso(exif);
    if (name == QLatin1String("FOCAL"))
        return cameraValue(exif.value(Props::FocalLength), CameraValue::FocalLength);
    if (name == QStringLiteral("©") || name == QStringLiteral("®"))
        return name;
    return KQMetadataFieldValue(name, photo.propertiesDic).value_or(QString());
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
        moment = KQShootingMoment(photo->propertiesDic);
        break;
    }
    const auto *dateToken = dynamic_cast<const KQDateToken *>(&token);
    return dateToken ? dateToken->formatted(moment, token.context().locale) : QString();
}

} // namespace

namespace {

// A literal piece that only stands between two fields: " · ", "|", " • ".
bool isSeparator(const QString &literal)
{
    const QString mark = literal.trimmed();
    return mark.size() == 1 && QStringView(u"·•|").contains(mark.front()) && !literal.contains(u'\n');
}

} // namespace

QString KQInfoStampString(const KQTokenPieces &pieces, const KQPhoto *photo, bool isTokenName)
{
    // The fields' values without the empty ones. A separator next to an
    // empty field then stays only where it still separates two things on
    // its line, once for a run of them; the others stay as written.
    struct Part
    {
        QString text;
        bool isSeparator = false;
        bool isByEmptyField = false; // a separator that an empty field stood next to
    };
    QList<Part> parts;
    bool isAfterEmptyField = false;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *literal = std::get_if<QString>(&piece)) {
            parts.append({*literal, isSeparator(*literal), isAfterEmptyField && isSeparator(*literal)});
            isAfterEmptyField = false;
            continue;
        }
        const KQTokenPtr &token = std::get<KQTokenPtr>(piece);
        QString value = token ? KQInfoStampValue(*token, photo, isTokenName) : QString();
        if (!value.isEmpty()) {
            parts.append({std::move(value)});
            isAfterEmptyField = false;
            continue;
        }
        if (!parts.isEmpty() && parts.last().isSeparator)
            parts.last().isByEmptyField = true;
        isAfterEmptyField = true;
    }
    // Whether part i is the start (isBefore: the end) of a line or of the text.
    auto isLineEdge = [&](qsizetype i, bool isBefore) {
        if (i < 0 || i >= parts.size())
            return true;
        const QString &text = parts.at(i).text;
        return isBefore ? text.endsWith(u'\n') : text.startsWith(u'\n');
    };
    QString result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).isByEmptyField) {
            qsizetype next = i + 1;
            while (next < parts.size() && parts.at(next).isSeparator)
                ++next;
            const bool isFirstOfRun = i == 0 || !parts.at(i - 1).isSeparator;
            if (!isFirstOfRun || isLineEdge(i - 1, true) || isLineEdge(next, false))
                continue;
        }
        result += parts.at(i).text;
    }
    return result;
}
