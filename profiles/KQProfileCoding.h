#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"
#include "naming/KQToken.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class KQCoding;
class KQGroup;
class KQText;
class KQImage;
class KQKeyedArchiver;
class KQKeyedUnarchiver;
class KQShadow;
struct KQVersionInfo;

// Archived objects that must outlive an archiver run: it tells objects
// apart by their address.
using KQCodingList = std::vector<std::shared_ptr<const KQCoding>>;

// Where the watermarks read from a profile are placed and where their
// pictures are looked for.
struct KQProfileDecodingContext
{
    // The canvas every watermark is placed on and the number of photos whose
    // per-photo entries it gets.
    KQLayoutContext layout {};
    // The user's data folder; user pictures of a profile are found under
    // "Ovelin/My Profiles/<package>/Stickers" in it.
    QString userDataFolder {};
    // The application's resources; built-in stickers are found in its "Stickers".
    QString resourceFolder {};
    // The package being read: its "Stickers" folder is searched first for
    // user pictures, so that a renamed or built-in package finds its copies.
    QString packageFolder {};
    // Locale and sample moment of the tokens' fresh menus.
    KQTokenContext tokenContext {};
};

// A layout read from a profile archive.
struct KQDecodedLayout
{
    // The watermarks in stored order (index 0 in front); empty when the
    // archive was unreadable.
    QList<KQOverlayPtr> overlays;
    // Why nothing was read; empty when the archive was read.
    QString reason;

    bool isReadable() const { return reason.isEmpty(); }
};

// The archive forms of the watermark classes in a profile's "info.xml": one
// encode/decode pair per class, and the whole layout.
//
// Encoding narrows the double fields the archive stores as floats to single
// precision and truncates the shadow's blur, angle and offset. Decoding never
// fails: a missing key or a value of the wrong kind reads as zero, false or
// empty, a non-finite number as 0, an alignment outside 0 … 9 as 9 (none).
namespace KQProfileCoding {

// Most watermarks (group members included) a profile may hold; an archive
// with more is refused as hostile.
inline constexpr qsizetype maxWatermarks = 10000;

// The archive of a layout: the root dictionary with "versionInfo" and
// "overlayManager", in the binary property-list form; null watermarks are
// left out. nullopt, with the reason, when the property list cannot be
// written.
std::optional<QByteArray> encodeLayout(
    const QList<KQOverlayPtr> &overlays, const KQVersionInfo &versionInfo, QString *error = nullptr);

// Reads an archive in the binary or XML property-list form. Unknown classes
// and keys are skipped. A malformed, hostile (cycles, over-shared objects,
// too many watermarks) or empty archive gives no watermark and a reason.
// Every watermark read gets one per-photo entry per photo of context and is
// placed on its canvas by ratio.
KQDecodedLayout decodeLayout(const QByteArray &data, const KQProfileDecodingContext &context);

// --- one pair per class ------------------------------------------------------
// "color" (0x00BBGGRR), "alpha", and "blur", "angle", "offset" truncated.
void encodeShadow(KQKeyedArchiver &coder, const KQShadow &shadow);
// The colour from the three bytes with alpha 1, then given "alpha".
KQShadow decodeShadow(KQKeyedUnarchiver &coder);

// The keys every watermark class writes first; "shadow" as a KQShadow object.
void encodeOverlay(KQKeyedArchiver &coder, const KQOverlay &overlay);
// Reads the base keys into overlay; an absent "shadow" keeps overlay's.
// The per-photo entries are left to the caller (KQOverlay::finishDecoding).
void decodeOverlay(KQKeyedUnarchiver &coder, KQOverlay &overlay);

void encodeImage(KQKeyedArchiver &coder, const KQImage &image);
// Base keys, then the picture's keys; imagePath is rebuilt: a user picture
// is its copy in context.packageFolder/"Stickers" when that file exists, else
// where KQImage::resolvedImagePath puts it; a built-in sticker is in the
// resources' "Stickers".
void decodeImage(KQKeyedUnarchiver &coder, KQImage &image, const KQProfileDecodingContext &context);

// Base keys, then the text's: the colours packed as 0xAARRGGBB, fontDic and
// textStorage in the platform's attribute forms (the storage's field runs as
// attachment characters carrying their token), textArray's strings and
// tokens. self is the text's own archived object (the storage's delegate);
// keep receives the archived tokens.
void encodeText(KQKeyedArchiver &coder, const KQText &text, const KQCoding *self, KQCodingList &keep);
// Reads the keys into text; "textAlignment" is corrected where the writer
// stored centre and right swapped. The image cache stays empty.
void decodeText(KQKeyedUnarchiver &coder, KQText &text, const KQProfileDecodingContext &context);

// Base keys, then "overlaysOfGroup": every member a whole archived
// watermark, whose archived objects go to keep.
void encodeGroup(KQKeyedArchiver &coder, const KQGroup &group, KQCodingList &keep);
// Reads the keys and the members (each with its per-photo entries); the
// members' ratios and frames stay as read.
void decodeGroup(KQKeyedUnarchiver &coder, KQGroup &group, const KQProfileDecodingContext &context);

// "codingName", "CodingShowName", a placeholder "CodingMenu" and
// "CodingTokenUsingLocal".
void encodeToken(KQKeyedArchiver &coder, const KQToken &token);
// The token of the first token class in the current object's class chain,
// with a fresh menu and index 0; null when the chain names none.
KQTokenPtr decodeToken(KQKeyedUnarchiver &coder, const KQTokenContext &context);

void encodeVersionInfo(KQKeyedArchiver &coder, const KQVersionInfo &versionInfo);

} // namespace KQProfileCoding
