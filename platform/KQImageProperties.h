#pragma once

// Keys of the image properties dictionary (a QVariantMap) that the codecs
// read from a picture and carry into JPEG and TIFF outputs.
namespace KQImageProperties {

inline constexpr char PixelWidth[] = "PixelWidth"; // int, upright width
inline constexpr char PixelHeight[] = "PixelHeight"; // int, upright height
inline constexpr char Orientation[] = "Orientation"; // int 1..8 as stored in the file

inline constexpr char ExifDictionary[] = "{Exif}"; // QVariantMap
inline constexpr char TIFFDictionary[] = "{TIFF}"; // QVariantMap

// In "{Exif}"
inline constexpr char ExposureTime[] = "ExposureTime"; // double, seconds
inline constexpr char FNumber[] = "FNumber"; // double
inline constexpr char ISOSpeedRatings[] = "ISOSpeedRatings"; // QVariantList of int
inline constexpr char FocalLength[] = "FocalLength"; // double, millimetres
inline constexpr char DateTimeOriginal[] = "DateTimeOriginal"; // QString "yyyy:MM:dd HH:mm:ss"

// In "{TIFF}"
inline constexpr char Model[] = "Model"; // QString, camera model
inline constexpr char Make[] = "Make"; // QString, camera maker

// Opaque copy of the source's EXIF, IPTC, XMP and ICC data (QByteArray), read at
// import and written again by the encoders that carry metadata.
inline constexpr char SourceMetadata[] = "{SourceMetadata}";

} // namespace KQImageProperties
