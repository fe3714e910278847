/*
 * Carries a picture's EXIF, IPTC, XMP and ICC data from a source file to a written one and turns
 * it into property dictionaries. fromFileData() and fromParts() reduce the EXIF to the tags of the
 * picture itself; the four blocks are then held as plain bytes, which pack() and unpack() pass
 * through a property map. edited() returns a changed copy, while embedInto(), uprightExif() and
 * uprightXmp() adjust orientation and dimensions to pixels that are already upright. The
 * orientation is kept beside the blocks, worked out from the EXIF bytes by readOrientation(). An
 * XMP packet that exiv2 refuses is edited as XML through KQXmpPacket instead.
 */
#include "platform/KQImageMetadata.h"

#include "platform/KQFailure.h"
#include "platform/KQImageProperties.h"
#include "platform/KQXmpPacket.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exiv2/exiv2.hpp>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// call_once makes concurrent first callers wait until the setup is finished. The mutex is static
// because exiv2 keeps its address for later use.
void initialiseExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The XMP toolkit keeps global state; exiv2 serialises its use through this lock.
        static std::recursive_mutex xmpMutex;
        Exiv2::XmpParser::initialize(
            [](void *data, bool lock) {
                auto *mutex = static_cast<std::recursive_mutex *>(data);
                if (lock)
                    mutex->lock();
                else
                    mutex->unlock();
            },
            &xmpMutex);
        // Failures reach the caller as errors; nothing is printed.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

const Exiv2::byte *bytes(const QByteArray &data)
{
    return reinterpret_cast<const Exiv2::byte *>(data.constData());
}

// Copies, so the result may outlive exiv2's buffer. A size of zero or less gives an empty array
// without touching data, which may be null then.
QByteArray toByteArray(const Exiv2::byte *data, long size)
{
    return size > 0 ? QByteArray(reinterpret_cast<const char *>(data), size) : QByteArray();
}

constexpr char ExifPrefix[] = {'E', 'x', 'i', 'f', 0, 0};

// Tags of the first IFD that describe how a TIFF file stores its pixels, or
// that hold data carried separately (ICC, XMP, IPTC). Copied into another
// file they would describe pixels that are not there.
bool isStorageTag(uint16_t tag)
{
    // The answer holds for the first IFD: keepPictureTags() asks only about the group Image, as a
    // maker note may use the same numbers for something else.
    switch (tag) {
    case 0x00fe:
    case 0x00ff: // NewSubfileType, SubfileType
    case 0x0100:
    case 0x0101: // ImageWidth, ImageLength
    case 0x0102:
    case 0x0103: // BitsPerSample, Compression
    case 0x0106:
    case 0x0107:
    case 0x010a: // PhotometricInterpretation, Thresholding, FillOrder
    case 0x0111:
    case 0x0115: // StripOffsets, SamplesPerPixel
    case 0x0116:
    case 0x0117: // RowsPerStrip, StripByteCounts
    case 0x011c:
    case 0x013d:
    case 0x0140: // PlanarConfiguration, Predictor, ColorMap
    case 0x0142:
    case 0x0143:
    case 0x0144:
    case 0x0145: // tiles
    case 0x014a:
    case 0x0152: // SubIFDs, ExtraSamples
    case 0x0153:
    case 0x0154:
    case 0x0155: // sample format and range
    case 0x015b:
    case 0x0201:
    case 0x0202: // JPEGTables, JPEGInterchangeFormat(Length)
    case 0x0211:
    case 0x0212:
    case 0x0214: // YCbCrCoefficients, YCbCrSubSampling, ReferenceBlackWhite
    case 0x02bc:
    case 0x83bb: // XMLPacket, IPTCNAA
    case 0x8649:
    case 0x8773: // ImageResources, InterColorProfile
        return true;
    default:
        return false;
    }
}

// ASCII values end in a NUL, which readers such as libtiff require (they drop
// a DateTimeOriginal of 19 bytes); cameras and editors that leave it out are
// mended here. Reading the value as a string cuts it at its first NUL and
// writing it back adds one.
void terminateAsciiValues(Exiv2::ExifData &exif)
{
    for (Exiv2::Exifdatum &datum : exif) {
        if (datum.typeId() != Exiv2::asciiString)
            continue;
        const long size = datum.size();
        std::vector<Exiv2::byte> stored(size_t(std::max(size, 0L)));
        if (size > 0)
            datum.copy(stored.data(), Exiv2::invalidByteOrder);
        // An empty value is caught first, since back() needs at least one byte. "ABC" stored in 3
        // bytes ends in 'C', so it is set again and grows to 4; with a single NUL at its end it is
        // left alone; two or more NULs cause a rewrite up to the first.
        if (size == 0 || stored.back() != 0 || std::count(stored.begin(), stored.end(), 0) > 1)
            datum.setValue(datum.toString());
    }
}

// Tags of the Exif IFD that describe JPEG-compressed data only; exiftool
// flags them in a TIFF.
bool isJpegOnlyTag(const Exiv2::Exifdatum &datum)
{
    return datum.groupName() == "Photo" && (datum.tag() == 0x9101 || datum.tag() == 0x9102);
}

// The EXIF of one picture only: no thumbnail, no other pages or sub-images,
// no storage tags; ASCII values NUL-terminated.
void keepPictureTags(Exiv2::ExifData &exif)
{
    Exiv2::ExifThumb(exif).erase();
    for (auto it = exif.begin(); it != exif.end();) {
        const std::string group = it->groupName();
        // exiv2 names the first IFD Image and further pages Image2, Image3 and so on. "Image2"
        // starts with Image without being equal to it and goes; "Photo" and "GPSInfo" match none
        // of the tests and stay.
        const bool otherImage = group == "Thumbnail" || group.rfind("SubImage", 0) == 0
            || group.rfind("SubThumb", 0) == 0 || (group.rfind("Image", 0) == 0 && group != "Image");
        if (otherImage || (group == "Image" && isStorageTag(it->tag())))
            it = exif.erase(it);
        else
            ++it;
    }
    terminateAsciiValues(exif);
}

// Empty input gives empty data. Callers hold this in a try block, as exiv2 may throw on damaged
// bytes.
Exiv2::ExifData decodeExif(const QByteArray &tiff)
{
    Exiv2::ExifData exif;
    if (!tiff.isEmpty())
        Exiv2::ExifParser::decode(exif, bytes(tiff), uint32_t(tiff.size()));
    return exif;
}

// The output is written in the given byte order; the invalid order, for data that named none,
// becomes little-endian. No tags give an empty array rather than a bare TIFF header, which lets
// isEmpty() go by sizes.
QByteArray encodeExif(const Exiv2::ExifData &exif, Exiv2::ByteOrder order)
{
    if (exif.empty())
        return {};
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order, exif);
    return toByteArray(blob.data(), long(blob.size()));
}

// The pointer leads into exif and holds until exif is changed. A tag with no values counts as
// absent, so callers may read component 0 without a check.
const Exiv2::Exifdatum *findExif(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() || it->count() == 0 ? nullptr : &*it;
}

QString exifString(const Exiv2::Exifdatum &datum)
{
    QString text = QString::fromStdString(datum.toString());
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.trimmed();
}

// The tag of IFD0 under key or, where a camera put it in another IFD (the
// Exif block), the first of that number elsewhere; null when there is none.
const Exiv2::Exifdatum *findPictureTag(const Exiv2::ExifData &exif, const char *key, uint16_t tag)
{
    if (const Exiv2::Exifdatum *datum = findExif(exif, key))
        return datum;
    // The search by number takes only ASCII values, since the same number can mean something else
    // in a maker note.
    for (const Exiv2::Exifdatum &datum : exif) {
        if (datum.tag() == tag && datum.typeId() == Exiv2::asciiString && datum.count() > 0)
            return &datum;
    }
    return nullptr;
}

// The ISO speed a camera kept elsewhere than ISOSpeedRatings: the exposure
// index (Kodak), IFD0's own tag (TIFF/EP), or its maker notes as exiv2
// prints them (Canon, Nikon, Pentax, …). 0 when none says.
int isoElsewhere(const Exiv2::ExifData &exif)
{
    for (const char *key :
        {"Exif.Photo.ExposureIndex", "Exif.Image.ISOSpeedRatings", "Exif.Image.ExposureIndex"}) {
        try {
            if (const Exiv2::Exifdatum *datum = findExif(exif, key)) {
                const Exiv2::Rational ratio = datum->toRational();
                const double speed
                    = ratio.second != 0 ? double(ratio.first) / ratio.second : double(datum->toFloat());
                // Keeps the value within an int and drops zero and NaN, which fails both
                // comparisons. 400/1 gives 400; 0/1 leads to the next key.
                if (speed >= 1 && speed < 1e7)
                    return int(std::lround(speed));
            }
        } catch (const std::exception &) {
            // A key this exiv2 does not know.
        }
    }
    for (const char *key :
        {"Exif.CanonSi.ISOSpeed", "Exif.CanonCs.ISOSpeed", "Exif.Nikon3.ISOSpeed", "Exif.NikonIi.ISO",
            "Exif.Pentax.ISO", "Exif.PentaxDng.ISO", "Exif.Olympus2.ISOSpeed", "Exif.Sony1.ISOSetting",
            "Exif.Panasonic.ISO", "Exif.Fujifilm.ISOSetting", "Exif.Samsung2.ISO"}) {
        try {
            const auto it = exif.findKey(Exiv2::ExifKey(key));
            if (it == exif.end() || it->count() == 0)
                continue;
            // The printed value ("100", "ISO 400"): the raw one is often a code.
            const std::string printed = it->print(&exif);
            // Only a bare number, with or without ISO before it, is taken: "ISO 400" gives 400,
            // while "Auto" does not match and the next key is tried. toInt() gives 0 for digits
            // too large for an int, which the test below drops.
            const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("^(?:ISO\\s*)?(\\d+)$"))
                                                       .match(QString::fromStdString(printed).trimmed());
            if (number.hasMatch()) {
                const int speed = number.captured(1).toInt();
                if (speed > 0)
                    return speed;
            }
        } catch (const std::exception &) {
            // A key this exiv2 does not know.
        }
    }
    return 0;
}

void insertText(QVariantMap &dictionary, const char *key, const QString &text)
{
    if (!text.isEmpty())
        dictionary.insert(key, text);
}

// degrees + minutes / 60 + seconds / 3600 of a GPS coordinate's three
// rationals; nothing when one has a zero denominator.
std::optional<double> gpsCoordinate(const Exiv2::Exifdatum &datum)
{
    double value = 0;
    double unit = 1;
    // unit runs through 1, 60 and 3600. 48/1, 30/1, 36/1 gives 48 + 0.5 + 0.01 = 48.51 degrees.
    // With fewer than three parts, those present are summed.
    for (long i = 0; i < std::min(datum.count(), 3L); ++i, unit *= 60) {
        const Exiv2::Rational part = datum.toRational(i);
        if (part.second == 0)
            return std::nullopt;
        value += double(part.first) / part.second / unit;
    }
    return value;
}

QVariantMap gpsProperties(const Exiv2::ExifData &exif)
{
    namespace P = KQImageProperties;
    QVariantMap gps;
    // Adds the value and, only along with it, the reference letter, as a hemisphere without a
    // coordinate says nothing. The reference is cut to one upper-case letter, so "north" becomes
    // "N"; the value itself is not negated for S or W.
    auto coordinate = [&](const char *key, const char *refKey, const char *name, const char *refName) {
        const Exiv2::Exifdatum *datum = findExif(exif, key);
        const std::optional<double> value = datum ? gpsCoordinate(*datum) : std::nullopt;
        if (!value || !std::isfinite(*value))
            return;
        gps.insert(name, *value);
        if (const Exiv2::Exifdatum *ref = findExif(exif, refKey))
            insertText(gps, refName, exifString(*ref).left(1).toUpper());
    };
    coordinate("Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", P::Latitude, P::LatitudeRef);
    coordinate("Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", P::Longitude, P::LongitudeRef);
    if (const Exiv2::Exifdatum *datum = findExif(exif, "Exif.GPSInfo.GPSAltitude")) {
        const Exiv2::Rational ratio = datum->toRational();
        if (ratio.second != 0) {
            gps.insert(P::Altitude, double(ratio.first) / ratio.second);
            if (const Exiv2::Exifdatum *ref = findExif(exif, "Exif.GPSInfo.GPSAltitudeRef"))
                gps.insert(P::AltitudeRef, int(ref->toLong()));
        }
    }
    return gps;
}

// IPTC text is UTF-8 in files that say so and in most others; an older file
// in Latin-1 reads as Latin-1 rather than as replacement characters.
QString iptcText(const std::string &bytes)
{
    const QByteArray data = QByteArray::fromStdString(bytes);
    QString text = QString::fromUtf8(data);
    // fromUtf8() marks bytes that are not UTF-8 with the replacement character: a lone 0xE9 shows
    // up as one, and the second reading as Latin-1 gives é.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(data);
    return text.trimmed();
}

QVariantMap iptcProperties(const QByteArray &records)
{
    namespace P = KQImageProperties;
    QVariantMap properties;
    if (records.isEmpty())
        return properties;
    try {
        Exiv2::IptcData iptc;
        if (Exiv2::IptcParser::decode(iptc, bytes(records), uint32_t(records.size())) != 0)
            return properties;
        auto text = [&](const char *key, const char *name) {
            const auto it = iptc.findKey(Exiv2::IptcKey(key));
            if (it != iptc.end())
                insertText(properties, name, iptcText(it->toString()));
        };
        text("Iptc.Application2.ObjectName", P::ObjectName);
        text("Iptc.Application2.Caption", P::CaptionAbstract);
    } catch (const std::exception &) { }
    return properties;
}

QVariantMap xmpProperties(const QByteArray &packet)
{
    namespace P = KQImageProperties;
    QVariantMap properties;
    if (packet.isEmpty())
        return properties;
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, packet.toStdString()) != 0)
            return properties;
        auto text = [&](const char *key, const char *name) {
            const auto it = xmp.findKey(Exiv2::XmpKey(key));
            if (it == xmp.end())
                return;
            // The default language of an alternative text, else its only one.
            std::string value = it->toString();
            // Without a language, toString() puts the lang qualifier in front of the text, so
            // alternatives are asked for the bare text. With "de-DE" alone, x-default is empty and
            // the first entry of the map is used. Other value types fail the cast and keep the
            // plain string.
            if (const auto *alternatives = dynamic_cast<const Exiv2::LangAltValue *>(&it->value())) {
                value = alternatives->toString("x-default");
                if (value.empty() && !alternatives->value_.empty())
                    value = alternatives->value_.begin()->second;
            }
            insertText(properties, name, QString::fromStdString(value).trimmed());
        };
        text("Xmp.dc.title", P::Title);
        text("Xmp.dc.description", P::Description);
    } catch (const std::exception &) { }
    return properties;
}

void setIfPresent(Exiv2::XmpData &xmp, const char *key, const std::string &value)
{
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    if (it != xmp.end())
        it->setValue(value);
}

// exif[key] would create a missing tag, hence the test before each assignment. The casts choose
// the stored type, SHORT or LONG. A 4000 × 3000 picture with orientation 6 arrives here as 3000 ×
// 4000 upright pixels: the orientation becomes 1, the dimensions 3000 and 4000.
void markUpright(Exiv2::ExifData &exif, QSize pixelSize)
{
    if (exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end())
        exif["Exif.Image.Orientation"] = uint16_t(1);
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end())
        exif["Exif.Photo.PixelXDimension"] = uint32_t(pixelSize.width());
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end())
        exif["Exif.Photo.PixelYDimension"] = uint32_t(pixelSize.height());
}

// XMP may hold the dimensions under the tiff and exif prefixes at once, and both have to agree
// with the pixels. Properties the packet lacks are not added.
void markUpright(Exiv2::XmpData &xmp, QSize pixelSize)
{
    const std::string width = std::to_string(pixelSize.width());
    const std::string height = std::to_string(pixelSize.height());
    setIfPresent(xmp, "Xmp.tiff.Orientation", "1");
    setIfPresent(xmp, "Xmp.tiff.ImageWidth", width);
    setIfPresent(xmp, "Xmp.tiff.ImageLength", height);
    setIfPresent(xmp, "Xmp.exif.PixelXDimension", width);
    setIfPresent(xmp, "Xmp.exif.PixelYDimension", height);
    // The extension's segments are not carried over: no pointer to them either.
    // (By the key's text: a key made of an unknown prefix throws.)
    for (auto it = xmp.begin(); it != xmp.end();)
        it = it->key() == "Xmp.xmpNote.HasExtendedXMP" ? xmp.erase(it) : std::next(it);
}

// A packet the XMP toolkit refuses, edited as XML instead: without what the
// upright pixels make wrong (orientation and pixel dimensions) and without
// the pointer to an extension that is not carried over. Empty when even
// that cannot be done.
QByteArray uprightRawXmp(const QByteArray &packet)
{
    namespace X = KQXmpPacket;
    const std::optional<QByteArray> upright = X::edited(packet,
        {.isRemoved =
                [](const QString &namespaceUri, const QString &name) {
                    return (namespaceUri == X::Tiff
                               && (name == u"Orientation" || name == u"ImageWidth" || name == u"ImageLength"))
                        || (namespaceUri == X::Exif
                            && (name == u"PixelXDimension" || name == u"PixelYDimension"))
                        || (namespaceUri == X::Note && name == u"HasExtendedXMP");
                },
            .added = {}});
    return upright.value_or(QByteArray());
}

// Whether the XMP toolkit reads packet.
bool isReadableXmp(const QByteArray &packet)
{
    Exiv2::XmpData xmp;
    return Exiv2::XmpParser::decode(xmp, packet.toStdString()) == 0;
}

// The colour model an ICC profile is made for, from its header.
QByteArray iccColourModel(const QByteArray &icc)
{
    // An ICC header is 128 bytes long, with the colour space as four characters at offset 16, such
    // as "RGB " or "GRAY". Shorter data gives an empty array, which matches neither in
    // embedInto(), so it is not embedded.
    return icc.size() >= 128 ? icc.mid(16, 4) : QByteArray();
}

// pack() writes magic and version in front of the blocks, and unpack() accepts no other values. A
// change to the fields or their order needs a new version, or older packed bytes would be read
// wrongly.
constexpr quint32 PackMagic = 0x4b514d44; // "KQMD"
constexpr quint8 PackVersion = 1;

// Bytes of a colour profile a JPEG may carry: the largest real ones, CMYK
// press profiles and device links, hold under 3 MB; the 255 chunks the
// format allows hold 16 MB, which the metadata library assembles slowly.
constexpr qsizetype maximumIccBytes = 4 * 1024 * 1024;

// A copy of the JPEG fileData without its ICC_PROFILE segments when they
// hold more than maximumIccBytes (a warning says so); empty otherwise.
QByteArray withoutOversizedIcc(const QByteArray &fileData)
{
    const auto at = [&](qsizetype i) { return uchar(fileData[i]); };
    if (fileData.size() < 4 || at(0) != 0xff || at(1) != 0xd8)
        return {};
    // The array includes the terminating NUL, which belongs to the segment's signature too: sizeof
    // is 12.
    static constexpr char signature[] = "ICC_PROFILE";
    QList<std::pair<qsizetype, qsizetype>> segments;
    qsizetype iccBytes = 0;
    // Walks the segments from behind the start-of-image marker. Each pass reads a marker and a
    // length, four bytes, which the condition guarantees; a byte other than 0xff where a marker
    // should be ends the walk.
    for (qsizetype pos = 2; pos + 4 <= fileData.size() && at(pos) == 0xff;) {
        const uchar marker = at(pos + 1);
        if (marker == 0xff) {
            ++pos;
            continue;
        }
        // End of image or start of scan. After the latter comes compressed data, which has no
        // segment lengths to follow.
        if (marker == 0xd9 || marker == 0xda)
            break;
        // The length is big-endian and counts its own two bytes but not the marker. At pos 2 with
        // length 00 10 the segment ends at 2 + 2 + 16 = 20, where the next marker is expected.
        const qsizetype end = pos + 2 + ((qsizetype(at(pos + 2)) << 8) | at(pos + 3));
        if (end > fileData.size())
            break;
        // The segment must hold marker, length and the whole signature, 4 + 12 = 16 bytes, before
        // memcmp may look at it.
        if (marker == 0xe2 && end - pos >= 4 + qsizetype(sizeof signature)
            && std::memcmp(fileData.constData() + pos + 4, signature, sizeof signature) == 0) {
            segments.append({pos, end});
            iccBytes += end - pos;
        }
        pos = end;
    }
    if (iccBytes <= maximumIccBytes)
        return {};
    qWarning("ovelin: a colour profile of %lld bytes is dropped: more than %lld",
        static_cast<long long>(iccBytes), static_cast<long long>(maximumIccBytes));
    QByteArray copy;
    copy.reserve(fileData.size() - iccBytes);
    qsizetype from = 0;
    // Copies what lies between the dropped segments, then the tail. With segments 20–100 and
    // 100–180 in 300 bytes it would take 0–20, nothing, and 180–300: 140 bytes.
    for (const auto &[start, end] : std::as_const(segments)) {
        copy.append(fileData.constData() + from, start - from);
        from = end;
    }
    copy.append(fileData.constData() + from, fileData.size() - from);
    return copy;
}

} // namespace

KQImageMetadata KQImageMetadata::fromFileData(const QByteArray &fileData)
{
    initialiseExiv2();
    KQImageMetadata metadata;
    const QByteArray trimmed = withoutOversizedIcc(fileData);
    // trimmed has to stay in scope as long as image is used, since readable may refer to it and
    // exiv2 reads the bytes in place.
    const QByteArray &readable = trimmed.isEmpty() ? fileData : trimmed;
    try {
        auto image = Exiv2::ImageFactory::open(bytes(readable), long(readable.size()));
        if (!image.get())
            return {};
        image->readMetadata();
        // A copy: keepPictureTags() removes the InterColorProfile tag, which the TIFF branch below
        // still needs from image->exifData().
        Exiv2::ExifData exif = image->exifData();
        keepPictureTags(exif);
        metadata.m_exif = encodeExif(exif, image->byteOrder());
        if (!image->iptcData().empty()) {
            const Exiv2::DataBuf iptc = Exiv2::IptcParser::encode(image->iptcData());
            metadata.m_iptc = toByteArray(iptc.pData_, iptc.size_);
        }
        // Kept as text and not re-encoded, so a packet the XMP toolkit refuses survives until it
        // is edited or embedded.
        metadata.m_xmp = QByteArray::fromStdString(image->xmpPacket());
        if (image->iccProfileDefined()) {
            metadata.m_icc = toByteArray(image->iccProfile()->pData_, image->iccProfile()->size_);
        } else {
            // A TIFF keeps its profile as a tag of the first IFD.
            const Exiv2::ExifData &tags = image->exifData();
            const auto icc = tags.findKey(Exiv2::ExifKey("Exif.Image.InterColorProfile"));
            if (icc != tags.end() && icc->size() > 0) {
                metadata.m_icc.resize(qsizetype(icc->size()));
                icc->copy(reinterpret_cast<Exiv2::byte *>(metadata.m_icc.data()), Exiv2::invalidByteOrder);
            }
        }
    } catch (const std::exception &) {
        // Unknown types and damaged metadata leave the picture without
        // metadata; the decoder decides about the pixels.
        return {};
    }
    metadata.readOrientation();
    return metadata;
}

KQImageMetadata KQImageMetadata::fromParts(
    const QByteArray &exif, const QByteArray &xmp, const QByteArray &icc)
{
    initialiseExiv2();
    KQImageMetadata metadata;
    metadata.m_xmp = xmp;
    metadata.m_icc = icc;
    // Accepts EXIF with or without the six-byte prefix that JPEG puts before the TIFF header.
    const QByteArray tiff = exif.startsWith(QByteArray(ExifPrefix, sizeof ExifPrefix)) ? exif.mid(6) : exif;
    try {
        Exiv2::ExifData data;
        const Exiv2::ByteOrder order = tiff.isEmpty()
            ? Exiv2::littleEndian
            : Exiv2::ExifParser::decode(data, bytes(tiff), uint32_t(tiff.size()));
        keepPictureTags(data);
        metadata.m_exif = encodeExif(data, order);
    } catch (const std::exception &) {
        // Damaged EXIF costs only itself: XMP and ICC were set above and stay.
        metadata.m_exif.clear();
    }
    metadata.readOrientation();
    return metadata;
}

QByteArray KQImageMetadata::pack() const
{
    if (isEmpty())
        return {};
    QByteArray packed;
    QDataStream out(&packed, QIODevice::WriteOnly);
    // The stream version is fixed so that other Qt releases read and write the same layout. The
    // orientation is not stored, as unpack() works it out again from the EXIF bytes.
    out.setVersion(QDataStream::Qt_6_0);
    out << PackMagic << PackVersion << m_exif << m_iptc << m_xmp << m_icc;
    return packed;
}

QByteArray KQImageMetadata::iccProfileOf(const QVariantMap &properties)
{
    return unpack(properties.value(KQImageProperties::SourceMetadata).toByteArray()).iccProfile();
}

KQImageMetadata KQImageMetadata::unpack(const QByteArray &packed)
{
    QDataStream in(packed);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint8 version = 0;
    KQImageMetadata metadata;
    in >> magic >> version;
    // Checked before the blocks are read, since in foreign bytes their lengths would mean nothing.
    // Data too short for a magic number leaves 0 there, which fails here as well.
    if (magic != PackMagic || version != PackVersion)
        return {};
    in >> metadata.m_exif >> metadata.m_iptc >> metadata.m_xmp >> metadata.m_icc;
    // Data cut within a block gives empty metadata, not the blocks read so far.
    if (in.status() != QDataStream::Ok)
        return {};
    initialiseExiv2();
    metadata.readOrientation();
    return metadata;
}

bool KQImageMetadata::isEmpty() const
{
    return m_exif.isEmpty() && m_iptc.isEmpty() && m_xmp.isEmpty() && m_icc.isEmpty();
}

void KQImageMetadata::readOrientation()
{
    // Set first, since 1 is also the answer for missing, unreadable or out-of-range values, and
    // edited() calls this on a copy that still has the old number.
    m_orientation = 1;
    try {
        const Exiv2::ExifData exif = decodeExif(m_exif);
        if (const Exiv2::Exifdatum *datum = findExif(exif, "Exif.Image.Orientation")) {
            const long value = datum->toLong();
            if (value >= 1 && value <= 8)
                m_orientation = int(value);
        }
    } catch (const std::exception &) { }
}

// The size is reported as given, already upright, while the orientation is the one the EXIF holds.
// exiv2 must be set up by now, which the functions that fill the blocks see to.
QVariantMap KQImageMetadata::properties(QSize uprightSize) const
{
    namespace P = KQImageProperties;
    QVariantMap properties {{P::PixelWidth, uprightSize.width()}, {P::PixelHeight, uprightSize.height()},
        {P::Orientation, m_orientation}};
    QVariantMap exifDictionary;
    QVariantMap tiffDictionary;
    QVariantMap gpsDictionary;
    // One try block covers the EXIF: a value that throws ends the reading, and what was collected
    // before it is still delivered. IPTC and XMP below handle their own errors.
    try {
        const Exiv2::ExifData exif = decodeExif(m_exif);
        auto number = [&](const char *key, const char *name) {
            if (const Exiv2::Exifdatum *datum = findExif(exif, key)) {
                // From the rational itself: toFloat() would round 1/250 to single precision.
                const Exiv2::Rational ratio = datum->toRational();
                exifDictionary.insert(
                    name, ratio.second != 0 ? double(ratio.first) / ratio.second : double(datum->toFloat()));
            }
        };
        number("Exif.Photo.ExposureTime", P::ExposureTime);
        number("Exif.Photo.FNumber", P::FNumber);
        number("Exif.Photo.FocalLength", P::FocalLength);
        // The tag may hold several numbers, so the entry is a list in both branches.
        // isoElsewhere() is asked only when the tag is missing or has no values.
        if (const Exiv2::Exifdatum *datum = findExif(exif, "Exif.Photo.ISOSpeedRatings")) {
            QVariantList speeds;
            for (long i = 0; i < datum->count(); ++i)
                speeds << int(datum->toLong(i));
            exifDictionary.insert(P::ISOSpeedRatings, speeds);
        } else if (const int speed = isoElsewhere(exif); speed > 0) {
            exifDictionary.insert(P::ISOSpeedRatings, QVariantList {speed});
        }
        if (const Exiv2::Exifdatum *datum = findExif(exif, "Exif.Photo.DateTimeOriginal"))
            exifDictionary.insert(P::DateTimeOriginal, exifString(*datum));
        if (const Exiv2::Exifdatum *datum = findPictureTag(exif, "Exif.Image.Model", 0x0110))
            tiffDictionary.insert(P::Model, exifString(*datum));
        if (const Exiv2::Exifdatum *datum = findPictureTag(exif, "Exif.Image.Make", 0x010f))
            tiffDictionary.insert(P::Make, exifString(*datum));
        if (const Exiv2::Exifdatum *datum = findExif(exif, "Exif.Photo.LensModel"))
            insertText(exifDictionary, P::LensModel, exifString(*datum));
        if (const Exiv2::Exifdatum *datum = findExif(exif, "Exif.Photo.FocalLengthIn35mmFilm"))
            exifDictionary.insert(P::FocalLenIn35mmFilm, int(datum->toLong()));
        if (const Exiv2::Exifdatum *datum = findExif(exif, "Exif.Image.Artist"))
            insertText(tiffDictionary, P::Artist, exifString(*datum));
        if (const Exiv2::Exifdatum *datum = findExif(exif, "Exif.Image.Copyright"))
            insertText(tiffDictionary, P::Copyright, exifString(*datum));
        gpsDictionary = gpsProperties(exif);
    } catch (const std::exception &) { }
    if (!exifDictionary.isEmpty())
        properties.insert(P::ExifDictionary, exifDictionary);
    if (!tiffDictionary.isEmpty())
        properties.insert(P::TIFFDictionary, tiffDictionary);
    if (!gpsDictionary.isEmpty())
        properties.insert(P::GPSDictionary, gpsDictionary);
    if (const QVariantMap iptc = iptcProperties(m_iptc); !iptc.isEmpty())
        properties.insert(P::IPTCDictionary, iptc);
    if (const QVariantMap xmp = xmpProperties(m_xmp); !xmp.isEmpty())
        properties.insert(P::XMPDictionary, xmp);
    // The packed blocks travel inside the map, so whoever holds only the properties can restore
    // them with unpack(), as iccProfileOf() does.
    if (!isEmpty())
        properties.insert(P::SourceMetadata, pack());
    return properties;
}

// encoded is a finished file, pixelSize the size of its upright pixels. With nothing to embed it
// comes back unchanged; an exception gives an empty array and a reason, not a half-written file.
QByteArray KQImageMetadata::embedInto(
    const QByteArray &encoded, QSize pixelSize, Pixels pixels, QString *error) const
{
    if (isEmpty())
        return encoded;
    initialiseExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(bytes(encoded), long(encoded.size()));
        if (!image.get())
            throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed);
        // Read first, since writeMetadata() replaces the metadata as a whole and what the encoder
        // wrote would otherwise be lost.
        image->readMetadata();

        // Merged into what the encoder wrote, so a TIFF keeps its own storage tags.
        Exiv2::ExifData exif = decodeExif(m_exif);
        // Repeated here because the blocks may come from unpack(), which does not filter them.
        keepPictureTags(exif);
        markUpright(exif, pixelSize);
        Exiv2::ExifData &target = image->exifData();
        const bool isTiff = image->imageType() == Exiv2::ImageType::tiff;
        // target[key] finds or creates the tag, so a picture tag overrides the encoder's value and
        // the encoder's other tags stay.
        for (const Exiv2::Exifdatum &datum : exif) {
            if (!(isTiff && isJpegOnlyTag(datum)))
                target[datum.key()].setValue(&datum.value());
        }

        if (!m_iptc.isEmpty()) {
            Exiv2::IptcData iptc;
            if (Exiv2::IptcParser::decode(iptc, bytes(m_iptc), uint32_t(m_iptc.size())) == 0)
                image->setIptcData(iptc);
        }
        if (!m_xmp.isEmpty()) {
            Exiv2::XmpData xmp;
            // Three outcomes: a packet that parses is corrected as properties, one that does not
            // is corrected as XML, and one that resists both is left out, which xmpProblem() can
            // tell beforehand.
            if (Exiv2::XmpParser::decode(xmp, m_xmp.toStdString()) == 0) {
                markUpright(xmp, pixelSize);
                image->setXmpData(xmp);
            } else if (const QByteArray raw = uprightRawXmp(m_xmp); !raw.isEmpty()) {
                // As it stands: JPEG writes the image's packet, TIFF that of its XMP data.
                image->xmpPacket() = raw.toStdString();
                // Without these switches exiv2 would write XMP encoded from its parsed properties,
                // and this packet could not be parsed.
                image->writeXmpFromPacket(true);
                image->xmpData().setPacket(raw.toStdString());
                image->xmpData().usePacket(true);
            }
        }
        // The profile has to fit the channels of the pixels written. "RGB " needs its blank, as
        // the ICC field is four characters wide. A CMYK profile matches neither and is left out,
        // since it does not describe grey or RGB values.
        if (iccColourModel(m_icc) == (pixels == Pixels::Grey ? "GRAY" : "RGB ")) {
            Exiv2::DataBuf icc(bytes(m_icc), long(m_icc.size()));
            // An inner try block, so that a refused profile does not lose the EXIF, IPTC and XMP
            // set above.
            try {
                image->setIccProfile(icc, true);
            } catch (const std::exception &) {
                // A profile whose header lies about its size describes nothing; leave it out.
            }
        }
        image->writeMetadata();

        // The result lies in the image's in-memory I/O object, not in encoded. It is opened again
        // to read from the start, and copied out before image and buffer go.
        Exiv2::BasicIo &io = image->io();
        if (io.open() != 0)
            throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed);
        const Exiv2::DataBuf written = io.read(long(io.size()));
        io.close();
        if (written.size_ <= 0)
            throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
        return toByteArray(written.pData_, written.size_);
    } catch (const std::exception &failure) {
        KQFail(error,
            QStringLiteral("the metadata could not be written: %1")
                .arg(QString::fromLocal8Bit(failure.what())));
        return {};
    }
}

namespace {

void eraseWhere(Exiv2::ExifData &exif, const std::function<bool(const Exiv2::Exifdatum &)> &isErased)
{
    for (auto it = exif.begin(); it != exif.end();)
        it = isErased(*it) ? exif.erase(it) : std::next(it);
}

// Searches afresh after each erase, as the old iterator is no longer valid and a key may occur
// more than once.
void eraseKey(Exiv2::XmpData &xmp, const char *key)
{
    for (auto it = xmp.findKey(Exiv2::XmpKey(key)); it != xmp.end(); it = xmp.findKey(Exiv2::XmpKey(key)))
        xmp.erase(it);
}

void eraseKey(Exiv2::IptcData &iptc, const char *key)
{
    for (auto it = iptc.findKey(Exiv2::IptcKey(key)); it != iptc.end();
         it = iptc.findKey(Exiv2::IptcKey(key)))
        iptc.erase(it);
}

// add() appends without looking for the key, so the old property goes first. read() makes the text
// an item of a list type, or takes a lang prefix off it for langAlt.
void addXmp(Exiv2::XmpData &xmp, const char *key, Exiv2::TypeId type, const std::string &text)
{
    eraseKey(xmp, key);
    auto value = Exiv2::Value::create(type);
    value->read(text);
    xmp.add(Exiv2::XmpKey(key), value.get());
}

// Windows' keyword tag: UCS-2, little-endian, NUL-terminated, whatever the
// file's byte order.
void setXpKeywords(Exiv2::ExifData &exif, const QString &keywords)
{
    QByteArray ucs2;
    for (const QChar c : keywords) {
        // Low byte first: "a;é" becomes 61 00 3B 00 E9 00 and then 00 00 as terminator, eight
        // bytes.
        ucs2 += char(c.unicode() & 0xff);
        ucs2 += char(c.unicode() >> 8);
    }
    ucs2.append(2, '\0');
    Exiv2::DataValue value(Exiv2::unsignedByte);
    value.read(bytes(ucs2), long(ucs2.size()), Exiv2::littleEndian);
    exif["Exif.Image.XPKeywords"].setValue(&value);
}

bool isGpsXmp(const Exiv2::Xmpdatum &datum)
{
    return datum.key().rfind("Xmp.exif.GPS", 0) == 0 || datum.key().rfind("Xmp.exifEX.GPS", 0) == 0;
}

// A packet the XMP toolkit refuses, with strip and fields applied as XML:
// GPS properties left out, the fields' properties written instead of the
// packet's own. Empty when the packet cannot be edited so.
QByteArray rawEdited(const QByteArray &packet, KQMetadataStrip strip, const KQMetadataFields &fields)
{
    namespace X = KQXmpPacket;
    // Only Gps needs a filter: for All, edited() has already emptied the packet and does not come
    // here.
    X::Edit edit {.isRemoved =
                      [strip](const QString &namespaceUri, const QString &name) {
                          return strip == KQMetadataStrip::Gps
                              && (namespaceUri == X::Exif || namespaceUri == X::ExifEx)
                              && name.startsWith(u"GPS");
                      },
        .added = {}};
    const QString dc = QStringLiteral("dc");
    if (!fields.artist.isEmpty())
        edit.added << X::Property {
            X::DublinCore, dc, QStringLiteral("creator"), QStringLiteral("Seq"), {fields.artist}};
    if (!fields.copyright.isEmpty())
        edit.added << X::Property {
            X::DublinCore, dc, QStringLiteral("rights"), QStringLiteral("Alt"), {fields.copyright}};
    if (!fields.keywords.isEmpty())
        edit.added << X::Property {
            X::DublinCore, dc, QStringLiteral("subject"), QStringLiteral("Bag"), fields.keywords};
    return X::edited(packet, edit).value_or(QByteArray());
}

} // namespace

KQImageMetadata KQImageMetadata::edited(KQMetadataStrip strip, const KQMetadataFields &fields) const
{
    if (strip == KQMetadataStrip::None && fields.isEmpty())
        return *this;
    initialiseExiv2();
    KQImageMetadata result = *this;
    // The ICC profile stays even for All: the pixel values get their colours from it.
    if (strip == KQMetadataStrip::All) {
        result.m_exif.clear();
        result.m_iptc.clear();
        result.m_xmp.clear();
    }
    if (strip == KQMetadataStrip::All && fields.isEmpty())
        return result;
    try {
        Exiv2::ExifData exif;
        const Exiv2::ByteOrder order = result.m_exif.isEmpty()
            ? Exiv2::littleEndian
            : Exiv2::ExifParser::decode(exif, bytes(result.m_exif), uint32_t(result.m_exif.size()));
        Exiv2::XmpData xmp;
        // A packet the toolkit refuses is edited as XML below; xmp stays empty.
        const bool isRawXmp
            = !result.m_xmp.isEmpty() && Exiv2::XmpParser::decode(xmp, result.m_xmp.toStdString()) != 0;
        // A failed decode may leave some properties behind.
        if (isRawXmp)
            xmp.clear();
        Exiv2::IptcData iptc;
        if (!result.m_iptc.isEmpty())
            Exiv2::IptcParser::decode(iptc, bytes(result.m_iptc), uint32_t(result.m_iptc.size()));

        // Removes the tags of the GPS IFD and the tag in the first IFD that points to it, then the
        // GPS properties of the XMP.
        if (strip == KQMetadataStrip::Gps) {
            eraseWhere(exif, [](const Exiv2::Exifdatum &datum) {
                return datum.groupName() == "GPSInfo" || datum.key() == "Exif.Image.GPSTag";
            });
            for (auto it = xmp.begin(); it != xmp.end();)
                it = isGpsXmp(*it) ? xmp.erase(it) : std::next(it);
        }
        const bool isIptcChanged = !fields.isEmpty();
        // Each field goes into EXIF, IPTC and XMP alike, so that readers agree whichever block
        // they prefer. The eraseKey() before iptc[key] matters: the index changes the first record
        // only, and further bylines would stay.
        if (!fields.artist.isEmpty()) {
            const std::string artist = fields.artist.toStdString();
            exif["Exif.Image.Artist"] = artist;
            eraseKey(iptc, "Iptc.Application2.Byline");
            iptc["Iptc.Application2.Byline"] = artist;
            addXmp(xmp, "Xmp.dc.creator", Exiv2::xmpSeq, artist);
        }
        if (!fields.copyright.isEmpty()) {
            const std::string copyright = fields.copyright.toStdString();
            exif["Exif.Image.Copyright"] = copyright;
            eraseKey(iptc, "Iptc.Application2.Copyright");
            iptc["Iptc.Application2.Copyright"] = copyright;
            // The prefix names the language of the entry; x-default is the one xmpProperties()
            // looks for first in such values.
            addXmp(xmp, "Xmp.dc.rights", Exiv2::langAlt, "lang=\"x-default\" " + copyright);
        }
        if (!fields.keywords.isEmpty()) {
            // For the keywords "sea" and "sky" the EXIF tag holds the one text "sea;sky", while
            // IPTC gets two records and XMP a bag of two items, as read() on a bag adds to what it
            // has.
            setXpKeywords(exif, fields.keywords.join(u';'));
            eraseKey(iptc, "Iptc.Application2.Keywords");
            eraseKey(xmp, "Xmp.dc.subject");
            auto subjects = Exiv2::Value::create(Exiv2::xmpBag);
            for (const QString &keyword : fields.keywords) {
                Exiv2::StringValue value(keyword.toStdString());
                iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), &value);
                subjects->read(keyword.toStdString());
            }
            xmp.add(Exiv2::XmpKey("Xmp.dc.subject"), subjects.get());
        }
        if (isIptcChanged) {
            // The texts are UTF-8, which IPTC says in its envelope.
            iptc["Iptc.Envelope.CharacterSet"] = std::string("\x1b%G");
        }

        result.m_exif = encodeExif(exif, order);
        std::string packet;
        // Asked first: for a refused packet xmp holds at most the new fields, and encoding it
        // would replace the whole packet with them.
        if (isRawXmp)
            result.m_xmp = rawEdited(result.m_xmp, strip, fields);
        else if (!xmp.empty()
            && Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) == 0)
            result.m_xmp = QByteArray::fromStdString(packet);
        else if (xmp.empty())
            result.m_xmp.clear();
        if (!iptc.empty()) {
            const Exiv2::DataBuf encoded = Exiv2::IptcParser::encode(iptc);
            result.m_iptc = toByteArray(encoded.pData_, encoded.size_);
        } else {
            result.m_iptc.clear();
        }
    } catch (const std::exception &) {
        // Metadata that cannot be parsed cannot be edited either: what is
        // asked to go goes with it.
        if (strip != KQMetadataStrip::None) {
            result.m_exif.clear();
            result.m_xmp.clear();
        }
    }
    result.readOrientation();
    return result;
}

// Applies the same EXIF steps as embedInto() but returns a bare TIFF block, without the Exif
// prefix. Unreadable EXIF gives an empty array.
QByteArray KQImageMetadata::uprightExif(QSize pixelSize) const
{
    if (m_exif.isEmpty())
        return {};
    initialiseExiv2();
    try {
        Exiv2::ExifData exif;
        const Exiv2::ByteOrder order
            = Exiv2::ExifParser::decode(exif, bytes(m_exif), uint32_t(m_exif.size()));
        keepPictureTags(exif);
        markUpright(exif, pixelSize);
        return encodeExif(exif, order);
    } catch (const std::exception &) {
        return {};
    }
}

QString KQImageMetadata::xmpProblem() const
{
    if (m_xmp.isEmpty())
        return {};
    initialiseExiv2();
    // Tries the same two ways as embedInto() and uprightXmp(), so the message appears only for a
    // packet both would leave out. The XML edit runs only if parsing fails.
    if (isReadableXmp(m_xmp) || !uprightRawXmp(m_xmp).isEmpty())
        return {};
    return QStringLiteral("its XMP metadata cannot be read and is left out");
}

QByteArray KQImageMetadata::uprightXmp(QSize pixelSize) const
{
    if (m_xmp.isEmpty())
        return {};
    initialiseExiv2();
    try {
        Exiv2::XmpData xmp;
        // The XML route drops orientation and dimensions instead of correcting them, so pixelSize
        // plays no part in it.
        if (Exiv2::XmpParser::decode(xmp, m_xmp.toStdString()) != 0)
            return uprightRawXmp(m_xmp);
        markUpright(xmp, pixelSize);
        std::string packet;
        if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) != 0)
            return {};
        return QByteArray::fromStdString(packet);
    } catch (const std::exception &) {
        return {};
    }
}
