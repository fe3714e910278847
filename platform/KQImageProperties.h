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
inline constexpr char LensModel[] = "LensModel"; // QString
inline constexpr char FocalLenIn35mmFilm[] = "FocalLenIn35mmFilm"; // int, millimetres

// In "{TIFF}"
inline constexpr char Model[] = "Model"; // QString, camera model
inline constexpr char Make[] = "Make"; // QString, camera maker
inline constexpr char Artist[] = "Artist"; // QString
inline constexpr char Copyright[] = "Copyright"; // QString

// Where the photo was taken, from EXIF; the whole dictionary is what "strip
// GPS" leaves out.
inline constexpr char GPSDictionary[] = "{GPS}"; // QVariantMap
inline constexpr char Latitude[] = "Latitude"; // double, degrees without sign
inline constexpr char LatitudeRef[] = "LatitudeRef"; // QString "N" or "S"
inline constexpr char Longitude[] = "Longitude"; // double, degrees without sign
inline constexpr char LongitudeRef[] = "LongitudeRef"; // QString "E" or "W"
inline constexpr char Altitude[] = "Altitude"; // double, metres without sign
inline constexpr char AltitudeRef[] = "AltitudeRef"; // int, 0 above sea level, 1 below

// Texts of the IPTC records and of XMP (Dublin Core), where present.
inline constexpr char IPTCDictionary[] = "{IPTC}"; // QVariantMap
inline constexpr char ObjectName[] = "ObjectName"; // QString, the title
inline constexpr char CaptionAbstract[] = "Caption/Abstract"; // QString, the description
inline constexpr char XMPDictionary[] = "{XMP}"; // QVariantMap
inline constexpr char Title[] = "Title"; // QString, dc:title in the default language
inline constexpr char Description[] = "Description"; // QString, dc:description

// Opaque copy of the source's EXIF, IPTC, XMP and ICC data (QByteArray), read at
// import and written again by the encoders that carry metadata.
inline constexpr char SourceMetadata[] = "{SourceMetadata}";

} // namespace KQImageProperties
