/*
 * Turns the properties read from a photo into the text of its metadata fields.
 * KQMetadataFieldValue picks the sub-dictionary and formatter by field name, and the GPS fields
 * share one path for their printed and decimal forms. An empty string means a known field without
 * a usable value, while nullopt means the name is no field here. KQPhotoForFields supplies a photo
 * without its GPS dictionary, for which the same lookups give empty coordinates and altitude.
 */
#include "text/KQMetadataFields.h"

#include "core/KQPhoto.h"
#include "platform/KQImageProperties.h"

#include <cmath>

namespace {

namespace Props = KQImageProperties;

// A number as Perl prints it: up to 15 significant digits, no trailing zeros.
QString perlNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // never "-0"
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    return QString::number(value, 'g', 15);
}

// value to at most decimals decimals, without trailing zeros.
QString decimal(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Stops once the point is gone, so "7.000000" becomes "7" but "100" keeps its zeros.
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    // A tiny negative value, such as -0.0000001 at six decimals, would otherwise read "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Missing, non-numeric and non-finite values all give nullopt. The limit of 1e9 also keeps later
// conversions to qint64 in range.
std::optional<double> finiteNumber(const QVariantMap &dictionary, const char *key)
{
    const QVariant stored = dictionary.value(key);
    bool isNumber = false;
    const double value = stored.toDouble(&isNumber);
    if (!stored.isValid() || !isNumber || !std::isfinite(value) || std::fabs(value) > 1e9)
        return std::nullopt;
    return value;
}

// Degrees, minutes and seconds, the seconds rounded to two decimals and
// carried into the minutes and degrees when they round up to 60.
QString degreesMinutesSeconds(double degrees, const QString &hemisphere)
{
    degrees = std::fabs(degrees);
    double whole = std::trunc(degrees);
    double minutes = std::trunc((degrees - whole) * 60);
    double seconds = (degrees - whole - minutes / 60) * 3600;
    seconds = std::round(seconds * 100) / 100;
    // The order matters, since a carry from the seconds can fill the minutes: 33.9999999 gives 33,
    // 59 and 60.00, then 33, 60 and 0, and at last 34 deg 0' 0.00".
    if (seconds >= 60) {
        seconds -= 60;
        minutes += 1;
    }
    if (minutes >= 60) {
        minutes -= 60;
        whole += 1;
    }
    // The subtraction above can leave a tiny negative remainder that rounds to -0; fabs keeps its
    // minus sign out of the text.
    QString text = QStringLiteral("%1 deg %2' %3\"")
                       .arg(qint64(whole))
                       .arg(qint64(minutes))
                       .arg(std::fabs(seconds), 0, 'f', 2);
    if (!hemisphere.isEmpty())
        text += u' ' + hemisphere;
    return text;
}

enum class Axis { Latitude, Longitude };
// Printed is meant for reading, with units or a hemisphere letter where known; Decimal is a bare
// signed number.
enum class Form { Printed, Decimal };

QString coordinate(const QVariantMap &gps, Axis axis, Form form)
{
    const bool isLatitude = axis == Axis::Latitude;
    const std::optional<double> value = finiteNumber(gps, isLatitude ? Props::Latitude : Props::Longitude);
    if (!value)
        return {};
    const QString ref = gps.value(isLatitude ? Props::LatitudeRef : Props::LongitudeRef).toString();
    // The reference alone decides the sign, as the stored value's own sign is dropped: 33.5 with
    // "S" gives -33.5 in decimal form.
    const bool isNegative = ref == (isLatitude ? QLatin1String("S") : QLatin1String("W"));
    const double magnitude = std::fabs(*value);
    if (form == Form::Decimal)
        return decimal(isNegative ? -magnitude : magnitude, 6);
    QString hemisphere;
    // Without a reference no letter is printed, so the text claims no hemisphere.
    if (!ref.isEmpty())
        hemisphere = isNegative ? ref : QString(isLatitude ? u'N' : u'E');
    return degreesMinutesSeconds(magnitude, hemisphere);
}

QString altitude(const QVariantMap &gps, Form form)
{
    const std::optional<double> value = finiteNumber(gps, Props::Altitude);
    if (!value)
        return {};
    const QVariant ref = gps.value(Props::AltitudeRef);
    // Reference 1 means below sea level and makes the height negative, whichever sign was stored.
    const double metres = ref.toInt() == 1 ? -std::fabs(*value) : *value;
    if (form == Form::Decimal)
        return perlNumber(metres);
    // Without a reference the level is not known.
    if (!ref.isValid())
        return perlNumber(metres) + QStringLiteral(" m");
    // Cut toward zero, not rounded: 12.39 gives 12.3. A height of -0.04 becomes zero and so reads
    // as above sea level.
    const double tenths = std::trunc(metres * 10) / 10;
    return perlNumber(std::fabs(tenths))
        + (tenths < 0 ? QStringLiteral(" m Below Sea Level") : QStringLiteral(" m Above Sea Level"));
}

QString firstText(
    const QVariantMap &first, const char *firstKey, const QVariantMap &second, const char *secondKey)
{
    // The second dictionary is asked only when the first has no text, so XMP wins over IPTC for
    // title and description.
    const QString text = first.value(firstKey).toString();
    return text.isEmpty() ? second.value(secondKey).toString() : text;
}

} // namespace

std::optional<QString> KQMetadataFieldValue(const QString &name, const QVariantMap &properties)
{
    // A missing dictionary becomes an empty map, so the lookups below need no checks of their own.
    const QVariantMap exif = properties.value(Props::ExifDictionary).toMap();
    const QVariantMap tiff = properties.value(Props::TIFFDictionary).toMap();
    const QVariantMap gps = properties.value(Props::GPSDictionary).toMap();
    const QVariantMap iptc = properties.value(Props::IPTCDictionary).toMap();
    const QVariantMap xmp = properties.value(Props::XMPDictionary).toMap();
    if (name == QLatin1String("LENS"))
        return exif.value(Props::LensModel).toString();
    if (name == QLatin1String("FOCAL_35")) {
        const std::optional<double> focal = finiteNumber(exif, Props::FocalLenIn35mmFilm);
        // A focal length of zero or less counts as not recorded.
        return focal && *focal > 0 ? perlNumber(*focal) : QString();
    }
    if (name == QLatin1String("GPS_LAT"))
        return coordinate(gps, Axis::Latitude, Form::Printed);
    if (name == QLatin1String("GPS_LON"))
        return coordinate(gps, Axis::Longitude, Form::Printed);
    if (name == QLatin1String("GPS_LAT_DEC"))
        return coordinate(gps, Axis::Latitude, Form::Decimal);
    if (name == QLatin1String("GPS_LON_DEC"))
        return coordinate(gps, Axis::Longitude, Form::Decimal);
    if (name == QLatin1String("GPS_ALT"))
        return altitude(gps, Form::Printed);
    if (name == QLatin1String("GPS_ALT_DEC"))
        return altitude(gps, Form::Decimal);
    if (name == QLatin1String("ARTIST"))
        return tiff.value(Props::Artist).toString();
    if (name == QLatin1String("COPYRIGHT"))
        return tiff.value(Props::Copyright).toString();
    if (name == QLatin1String("TITLE"))
        return firstText(xmp, Props::Title, iptc, Props::ObjectName);
    if (name == QLatin1String("DESCRIPTION"))
        return firstText(xmp, Props::Description, iptc, Props::CaptionAbstract);
    return std::nullopt;
}

std::shared_ptr<KQPhoto> KQPhotoForFields(const std::shared_ptr<KQPhoto> &photo, KQMetadataStrip strip)
{
    // With nothing to strip, the caller gets the very same object back, not a copy, so changing
    // the result would change the original.
    if (!photo || strip == KQMetadataStrip::None || !photo->propertiesDic.contains(Props::GPSDictionary))
        return photo;
    // The copy is built member by member, so whatever a field reads must be carried over here:
    // path for the name, index for the counter, file attributes for the file dates.
    auto copy = std::make_shared<KQPhoto>();
    copy->path = photo->path;
    copy->resourcePath = photo->resourcePath;
    copy->propertiesDic = photo->propertiesDic;
    // Removed from the copy's map only; the original photo keeps its location.
    copy->propertiesDic.remove(Props::GPSDictionary);
    copy->fileAttributesDic = photo->fileAttributesDic;
    copy->setIndex(photo->index());
    copy->setPhotoRatioOfSize(photo->photoRatioOfSize());
    copy->setPhotoSize(photo->photoSize());
    copy->setPhotoOutputSize(photo->photoOutputSize());
    copy->setPreviewRect(photo->previewRect());
    copy->setSizeMode(photo->sizeMode());
    return copy;
}
