#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Reads and writes metadata of picture files straight through exiv2, apart
// from the program's own codecs, so tests can make fixtures and check outputs.
namespace TestMetadata {

// Sets each (exiv2 key, value) pair in the file: "Exif.Image.Orientation",
// "Iptc.Application2.Byline", "Xmp.dc.title", … Values are written in exiv2's
// text form ("1/250" for a rational). False when the file cannot be rewritten.
bool set(const QString &path, const QList<std::pair<QString, QString>> &values);

// Stores jpeg as the EXIF thumbnail.
bool setExifThumbnail(const QString &path, const QByteArray &jpeg);

// Stores profile as the file's ICC profile.
bool setIccProfile(const QString &path, const QByteArray &profile);

// Text of the value under key; empty when the file has none.
QString value(const QString &path, const QString &key);

QByteArray iccProfile(const QString &path);

// Whether the EXIF data holds a thumbnail.
bool hasExifThumbnail(const QString &path);

} // namespace TestMetadata
