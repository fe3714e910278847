/*
 * Each lookup or change opens the picture file afresh through openFile, which reads all its
 * metadata into memory. The writers change that copy and write it back with writeMetadata; the
 * readers look up one item and leave the file alone. Nothing is kept between calls, so one call
 * sees another's change only through the file. A std::exception ends in false or an empty result,
 * so a reader's caller can't tell a missing value from an unreadable file.
 */
#include "tests/support/TestMetadata.h"

#include <exiv2/exiv2.hpp>

namespace TestMetadata {

namespace {

std::unique_ptr<Exiv2::Image> openFile(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    // Needed by the writers too: writeMetadata stores the whole set, so tags not read here would
    // be lost from the file.
    image->readMetadata();
    return std::unique_ptr<Exiv2::Image>(image.release());
}

} // namespace

bool set(const QString &path, const QList<std::pair<QString, QString>> &values)
{
    try {
        auto image = openFile(path);
        for (const auto &[key, text] : values) {
            const std::string k = key.toStdString(), v = text.toStdString();
            // The prefix picks the container, and a key with neither prefix goes to XMP. Assigning
            // through the key replaces a value already there or adds a new one.
            if (key.startsWith("Exif."))
                image->exifData()[k] = v;
            else if (key.startsWith("Iptc."))
                image->iptcData()[k] = v;
            else
                image->xmpData()[k] = v;
        }
        // Written once after the last pair: a key that exiv2 rejects throws before this, and the
        // file stays as it was.
        image->writeMetadata();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool setExifThumbnail(const QString &path, const QByteArray &jpeg)
{
    try {
        auto image = openFile(path);
        Exiv2::ExifThumb(image->exifData())
            .setJpegThumbnail(reinterpret_cast<const Exiv2::byte *>(jpeg.constData()), long(jpeg.size()));
        image->writeMetadata();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool setIccProfile(const QString &path, const QByteArray &profile)
{
    try {
        auto image = openFile(path);
        Exiv2::DataBuf data(reinterpret_cast<const Exiv2::byte *>(profile.constData()), long(profile.size()));
        // With true, exiv2 checks the profile and throws if it is not valid, so nothing is written
        // then.
        image->setIccProfile(data, true);
        image->writeMetadata();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString value(const QString &path, const QString &key)
{
    try {
        auto image = openFile(path);
        const std::string k = key.toStdString();
        if (key.startsWith("Exif.")) {
            const auto it = image->exifData().findKey(Exiv2::ExifKey(k));
            return it == image->exifData().end() ? QString() : QString::fromStdString(it->toString());
        }
        if (key.startsWith("Iptc.")) {
            // findKey stops at the first match: of a repeated dataset only the first value is
            // returned.
            const auto it = image->iptcData().findKey(Exiv2::IptcKey(k));
            return it == image->iptcData().end() ? QString() : QString::fromStdString(it->toString());
        }
        const auto it = image->xmpData().findKey(Exiv2::XmpKey(k));
        return it == image->xmpData().end() ? QString() : QString::fromStdString(it->toString());
    } catch (const std::exception &) {
        return {};
    }
}

QByteArray iccProfile(const QString &path)
{
    try {
        auto image = openFile(path);
        if (!image->iccProfileDefined())
            return {};
        // Copies the bytes, since the buffer belongs to image, which is destroyed on return.
        return QByteArray(
            reinterpret_cast<const char *>(image->iccProfile()->pData_), image->iccProfile()->size_);
    } catch (const std::exception &) {
        return {};
    }
}

bool hasExifThumbnail(const QString &path)
{
    try {
        auto image = openFile(path);
        Exiv2::ExifThumbC thumbnail(image->exifData());
        return thumbnail.copy().size_ > 0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace TestMetadata
