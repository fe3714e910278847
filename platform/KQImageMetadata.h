#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What of the source's metadata an output leaves out. The colour profile is
// not metadata: it is kept whatever this says.
enum class KQMetadataStrip { None, Gps, All };

// Fields written over the source's own in EXIF, IPTC and XMP alike; an empty
// one leaves the source's value.
struct KQMetadataFields
{
    QString artist = {};
    QString copyright = {};
    QStringList keywords = {};

    bool isEmpty() const { return artist.isEmpty() && copyright.isEmpty() && keywords.isEmpty(); }
};

// The EXIF, IPTC, XMP and ICC data of a picture file, read and written
// through exiv2. A plain value: copy it freely; safe to use from any thread.
class KQImageMetadata
{
public:
    KQImageMetadata() = default;

    // The metadata in a picture file's bytes (JPEG, TIFF, PNG, WebP, …). Empty
    // when the file has none or its type carries none that is read.
    static KQImageMetadata fromFileData(const QByteArray &fileData);

    // From pieces an engine found itself: exif is a TIFF-structured EXIF block
    // (optionally after "Exif\0\0"), xmp an XMP packet, icc an ICC profile.
    static KQImageMetadata fromParts(const QByteArray &exif, const QByteArray &xmp, const QByteArray &icc);

    // The packed form kept under KQImageProperties::SourceMetadata, and back.
    // unpack gives empty metadata for bytes that are not a packed form.
    QByteArray pack() const;
    static KQImageMetadata unpack(const QByteArray &packed);
    // The ICC profile inside a photo's properties (their packed metadata);
    // empty when there is none.
    static QByteArray iccProfileOf(const QVariantMap &properties);

    bool isEmpty() const;

    // The ICC profile as stored; empty when there is none.
    QByteArray iccProfile() const { return m_icc; }

    // The EXIF orientation tag 1…8 as stored; 1 when absent or invalid.
    int orientation() const { return m_orientation; }

    // The properties of a picture of uprightSize with this metadata:
    // PixelWidth, PixelHeight, Orientation, the "{Exif}", "{TIFF}", "{GPS}",
    // "{IPTC}" and "{XMP}" dictionaries when they have entries,
    // "{SourceMetadata}" when there is any metadata.
    QVariantMap properties(QSize uprightSize) const;

    // encoded (the bytes of a JPEG or TIFF file) with this metadata written
    // into it, for pixels that are already upright: Orientation reset to 1,
    // pixel dimensions set to pixelSize where the data records them, no EXIF
    // thumbnail (it would show the old picture), the ICC profile only when its
    // colour model fits (grey or RGB pixels). Empty, with a reason in *error,
    // when the metadata cannot be written.
    enum class Pixels { RGB, Grey };
    QByteArray embedInto(const QByteArray &encoded, QSize pixelSize, Pixels pixels, QString *error) const;

    // This metadata without what strip leaves out and with fields written
    // over the source's values in EXIF, IPTC and XMP alike; the ICC profile
    // stays. This metadata itself when there is nothing to change.
    KQImageMetadata edited(KQMetadataStrip strip, const KQMetadataFields &fields) const;

    // For files that take the blocks themselves (PNG chunks, AVIF items): the
    // EXIF as a TIFF-structured block and the XMP packet, each marked upright
    // for pixels of pixelSize as embedInto does; empty when there is none.
    QByteArray uprightExif(QSize pixelSize) const;
    QByteArray uprightXmp(QSize pixelSize) const;

    // Why the XMP packet is left out of outputs (neither the XMP toolkit nor
    // an XML reader can read it); empty when it is kept or there is none.
    // A packet only the XML reader reads is copied as XML, edited as
    // embedInto and edited say.
    QString xmpProblem() const;

private:
    void readOrientation();

    QByteArray m_exif; // TIFF-structured, without the "Exif\0\0" prefix
    QByteArray m_iptc; // IPTC IIM records
    QByteArray m_xmp; // XMP packet
    QByteArray m_icc; // ICC profile
    int m_orientation = 1;
};
