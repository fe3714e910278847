#pragma once

#include "platform/KQImageMetadata.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class KQPhoto;

// The info stamp fields read from a photo's descriptive metadata and its
// location, printed as exiftool prints them:
//   "LENS"         the lens model, as stored;
//   "FOCAL_35"     the focal length in 35 mm terms, without its unit ("50");
//   "GPS_LAT", "GPS_LON"  degrees, minutes and seconds with the hemisphere
//                  ("51 deg 30' 26.00\" N"; no letter when the file names none);
//   "GPS_LAT_DEC", "GPS_LON_DEC"  signed decimal degrees as "exiftool -n"
//                  prints them, rounded to six decimals (a tenth of a metre)
//                  without trailing zeros ("51.507222", "-0.1275");
//   "GPS_ALT"      "125.3 m Above Sea Level" (a tenth of a metre, truncated);
//   "GPS_ALT_DEC"  signed metres ("125.3", "-12");
//   "ARTIST", "COPYRIGHT"  the photo's EXIF Artist and Copyright;
//   "TITLE", "DESCRIPTION" the XMP title and description in the default
//                  language, else the IPTC object name and caption.
// properties is a photo's propertiesDic (KQImageMetadata::properties).
// Empty for a value the photo lacks or one that is not finite; nullopt
// for a name that is none of these fields.
std::optional<QString> KQMetadataFieldValue(const QString &name, const QVariantMap &properties);

// photo itself, or, when strip leaves the location out of the outputs'
// metadata (KQMetadataStrip::Gps or All), a copy without its "{GPS}"
// dictionary, so that a text does not put back what the metadata dropped.
// Null for a null photo.
std::shared_ptr<KQPhoto> KQPhotoForFields(const std::shared_ptr<KQPhoto> &photo, KQMetadataStrip strip);
