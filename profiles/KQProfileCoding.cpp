/*
 * Turns a list of watermarks into a keyed archive and back. For writing, small coding objects wrap
 * the model objects and forward to the encode functions, and they are kept alive in lists until
 * the archiver is done. For reading, factories registered by class name build each model object
 * with the matching decode function, check it and return it inside a Decoded wrapper, which
 * watermarksOf and tokenOf open again. The factories of one read share a DecodingBudget; a factory
 * can only answer null, so it leaves the reason for refusing the profile there, and decodeLayout
 * looks at it once the archive has been walked.
 */
#include "profiles/KQProfileCoding.h"

#include "core/KQShadow.h"
#include "core/Utility/KQColorUtility.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "profiles/KQPackageMember.h"
#include "profiles/KQProfileBounds.h"
#include "profiles/KQVersionInfo.h"
#include "profiles/archive/KQArchiveClassRegistry.h"
#include "profiles/archive/KQArchivedText.h"
#include "profiles/archive/KQAttributedText.h"
#include "profiles/archive/KQCoding.h"
#include "profiles/archive/KQKeyedArchiver.h"
#include "profiles/archive/KQKeyedUnarchiver.h"
#include "text/KQText.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// storageFrom takes a run as a token only when its text is exactly this one character, so the text
// storage has to put the same character in a token's place.
constexpr char16_t AttachmentCharacter = 0xFFFC;

const QString OverlaysKey = QStringLiteral("overlays");

// --- writing ------------------------------------------------------------------

// The archived face of a watermark while one archive is written. The
// archiver tells objects apart by their address, so every face lives until
// the archive is complete: a face keeps the faces of what it refers to.
class WatermarkCoding : public KQCoding
{
public:
    explicit WatermarkCoding(const KQOverlay &overlay)
        : m_overlay(overlay)
    { }

    // The concrete class comes first and its base after it. The tests must pick the same type as
    // those in encodeWithCoder, or the class name written would not fit the keys written under it.
    QStringList archiveClasses() const override
    {
        if (dynamic_cast<const KQText *>(&m_overlay))
            return {QStringLiteral("KQText"), QStringLiteral("KQOverlay")};
        if (dynamic_cast<const KQGroup *>(&m_overlay))
            return {QStringLiteral("KQGroup"), QStringLiteral("KQOverlay")};
        if (dynamic_cast<const KQImage *>(&m_overlay))
            return {QStringLiteral("KQImage"), QStringLiteral("KQOverlay")};
        return {QStringLiteral("KQOverlay")};
    }

    void encodeWithCoder(KQKeyedArchiver &coder) const override
    {
        if (const auto *text = dynamic_cast<const KQText *>(&m_overlay))
            KQProfileCoding::encodeText(coder, *text, this, m_children);
        else if (const auto *group = dynamic_cast<const KQGroup *>(&m_overlay))
            KQProfileCoding::encodeGroup(coder, *group, m_children);
        else if (const auto *image = dynamic_cast<const KQImage *>(&m_overlay))
            KQProfileCoding::encodeImage(coder, *image);
        else
            KQProfileCoding::encodeOverlay(coder, m_overlay);
    }

private:
    // Not owned: the overlay has to outlive this object, which holds in encodeLayout because the
    // caller's list keeps the overlays.
    const KQOverlay &m_overlay;
    // Filled while encoding, with the wrappers of group members or of a text's tokens. It is
    // mutable because encodeWithCoder is const, and it is a member because the archiver still
    // needs the wrappers after that call returns.
    mutable KQCodingList m_children;
};

class TokenCoding : public KQCoding
{
public:
    explicit TokenCoding(KQTokenPtr token)
        : m_token(std::move(token))
    { }
    // The token's own class name stands first, which lets decodeToken find the kind of token from
    // the archived class names.
    QStringList archiveClasses() const override { return {m_token->className(), QStringLiteral("KQToken")}; }
    void encodeWithCoder(KQKeyedArchiver &coder) const override
    {
        KQProfileCoding::encodeToken(coder, *m_token);
    }

private:
    KQTokenPtr m_token;
};

// The archived faces of overlays, kept in keep.
QVariantList watermarkList(const QList<KQOverlayPtr> &overlays, KQCodingList &keep)
{
    QVariantList items;
    for (const KQOverlayPtr &overlay : overlays) {
        if (!overlay)
            continue;
        // The wrapper goes into keep before its address is handed out. Later growth of the list
        // moves the shared pointers but not the wrappers they point to, so addresses given out
        // earlier stay valid. Null overlays leave no gap in the archived list.
        keep.push_back(std::make_shared<WatermarkCoding>(*overlay));
        items.append(KQKeyedArchiver::objectValue(keep.back().get()));
    }
    return items;
}

class OverlayManagerCoding : public KQCoding
{
public:
    explicit OverlayManagerCoding(const QList<KQOverlayPtr> &overlays)
        : m_overlays(overlays)
    { }

    QStringList archiveClasses() const override { return {QStringLiteral("KQOverlayManager")}; }
    void encodeWithCoder(KQKeyedArchiver &coder) const override
    {
        coder.encodeList(OverlaysKey, watermarkList(m_overlays, m_watermarks));
    }

private:
    const QList<KQOverlayPtr> &m_overlays;
    // Owns the wrappers of the top-level watermarks; those of nested ones belong to their group's
    // wrapper in turn. The manager therefore has to live until the archive has been built.
    mutable KQCodingList m_watermarks;
};

class VersionInfoCoding : public KQCoding
{
public:
    explicit VersionInfoCoding(const KQVersionInfo &info)
        : m_info(info)
    { }
    QStringList archiveClasses() const override { return {QStringLiteral("KQVersionInfo")}; }
    void encodeWithCoder(KQKeyedArchiver &coder) const override
    {
        KQProfileCoding::encodeVersionInfo(coder, m_info);
    }

private:
    const KQVersionInfo &m_info;
};

// --- reading ------------------------------------------------------------------

// What the class factories hand back: the model object inside a KQCoding.
template<class T> struct Decoded : KQCoding
{
    explicit Decoded(T decoded)
        : value(std::move(decoded))
    { }
    // The writing half of the interface does nothing here, since these objects only carry a value
    // from a factory to the code that recovers it with dynamic_cast.
    QStringList archiveClasses() const override { return {}; }
    void encodeWithCoder(KQKeyedArchiver &) const override { }

    T value;
};

using DecodedWatermark = Decoded<KQOverlayPtr>;
using DecodedToken = Decoded<KQTokenPtr>;

// Shared by the factories of one read: stops a hostile archive from making
// more watermarks than any layout holds.
struct DecodingBudget
{
    // Counts the watermarks at every depth, because group members are made by the same factories
    // as the top level.
    qsizetype watermarks = 0;
    bool isExceeded = false;
    // Why a watermark's stored values refuse the whole profile; the first one met.
    QString outOfBounds;

    bool take()
    {
        // The call that brings the count to maxWatermarks still succeeds and the next one sets the
        // flag. Nothing resets it, so every later call fails too and decodeLayout can tell
        // afterwards that the limit was passed.
        if (++watermarks > KQProfileCoding::maxWatermarks)
            isExceeded = true;
        return !isExceeded;
    }
};

// NaN and infinities become 0 before the bounds are checked, so an infinite offset reads as 0 and
// is accepted, while a finite one of 1e30 is kept as it is and gets the profile refused.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

QRectF finiteRect(const QRectF &rect)
{
    return {finiteOrZero(rect.x()), finiteOrZero(rect.y()), finiteOrZero(rect.width()),
        finiteOrZero(rect.height())};
}

float decodeFiniteFloat(KQKeyedUnarchiver &coder, const QString &key)
{
    return float(finiteOrZero(coder.decodeFloat(key)));
}

KQAlignment decodeAlignment(KQKeyedUnarchiver &coder, const QString &key)
{
    const qint64 value = coder.decodeInt(key);
    // The range is tested before the cast, so that no number outside the enumeration becomes a
    // KQAlignment. Both -1 and a number above KQAlignmentNone give KQAlignmentNone.
    return value >= 0 && value <= KQAlignmentNone ? KQAlignment(value) : KQAlignmentNone;
}

// Truncated toward zero, as the archive keeps these numbers.
qint64 truncatedInteger(float value)
{
    if (!std::isfinite(value))
        return 0;
    // Converting an out-of-range floating-point number to an integer is undefined, hence the
    // clamp: 3e9 becomes 2147483647, while 2.9 becomes 2 and -2.9 becomes -2. The comparison is
    // done in double because float cannot hold 2147483647 exactly.
    return qint64(std::clamp(double(value), -2147483648.0, 2147483647.0));
}

// Rejects names that would stand for a folder rather than a file in it: nothing at all, the folder
// itself or its parent.
bool isUsableComponent(const QString &component)
{
    return !component.isEmpty() && component != QLatin1String(".") && component != QLatin1String("..");
}

// Drops every folder from a stored name, so that it can only pick a file directly inside
// "Stickers": "../../x.png" and "x.png/" both give "x.png". A name without a slash is returned
// whole, because lastIndexOf then gives -1 and mid starts at 0. A name of slashes only gives an
// empty string, which isUsableComponent rejects.
QString lastComponent(const QString &path)
{
    QString normalized = path;
    while (normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    return normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

QList<KQOverlayPtr> watermarksOf(std::vector<KQArchivedItem> items)
{
    QList<KQOverlayPtr> overlays;
    for (KQArchivedItem &item : items) {
        // Entries that carry no watermark, such as plain strings or objects a factory refused, are
        // dropped, and the rest keep their order. A null object is fine here, since dynamic_cast
        // of null gives null.
        if (auto *decoded = dynamic_cast<DecodedWatermark *>(item.object.get()); decoded && decoded->value)
            overlays.append(decoded->value);
    }
    return overlays;
}

Qt::Alignment paragraphAlignment(KQTextAlignment alignment)
{
    switch (alignment) {
    case KQTextAlignmentRight:
        // AlignAbsolute pins the side: without it Qt swaps left and right in right-to-left text.
        return Qt::AlignRight | Qt::AlignAbsolute;
    case KQTextAlignmentCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

// 0 left, 1 right, 2 centre; other numbers (justified, natural, hostile) left.
KQTextAlignment textAlignmentOf(qint64 number)
{
    return number >= 0 && number <= KQTextAlignmentCenter ? KQTextAlignment(number) : KQTextAlignmentLeft;
}

// Copies the style only. The alignment and the attachment stay unset because they belong to a run
// and not to a style; encodeText adds them afterwards.
KQTextAttributes archived(const KQTextStyle &attributes)
{
    KQTextAttributes out;
    out.font = attributes.font;
    out.foregroundColor = attributes.foregroundColor;
    out.strokeWidth = attributes.strokeWidth;
    out.strokeColor = attributes.strokeColor;
    out.underlineStyle = attributes.underlineStyle;
    out.underlineColor = attributes.underlineColor;
    out.strikethroughStyle = attributes.strikethroughStyle;
    out.strikethroughColor = attributes.strikethroughColor;
    return out;
}

// Fills what the archive left out: a missing font becomes the text's default font and a missing
// stroke width becomes 0. The alignment and attachment of a run are not part of the result, so
// storageFrom handles them itself.
KQTextStyle unarchived(const KQTextAttributes &attributes)
{
    KQTextStyle out;
    out.font = attributes.font.value_or(KQText::defaultFont());
    out.foregroundColor = attributes.foregroundColor;
    out.strokeWidth = finiteOrZero(attributes.strokeWidth.value_or(0));
    out.strokeColor = attributes.strokeColor;
    out.underlineStyle = attributes.underlineStyle;
    out.underlineColor = attributes.underlineColor;
    out.strikethroughStyle = attributes.strikethroughStyle;
    out.strikethroughColor = attributes.strikethroughColor;
    return out;
}

KQTokenPtr tokenOf(const std::shared_ptr<const KQCoding> &coding)
{
    const auto *decoded = dynamic_cast<const DecodedToken *>(coding.get());
    return decoded ? decoded->value : nullptr;
}

KQTextStorage storageFrom(const KQAttributedText &archive, const KQTextStyle &fallback)
{
    KQTextStorage storage;
    // The end of the last run handled. With a text of 10 characters whose last run starts at 4 and
    // is 3 long it ends at 7, so the final 3 characters get the fallback style; without runs the
    // whole text does.
    qsizetype covered = 0;
    for (const KQTextRun &run : archive.runs) {
        const QString characters = archive.text.mid(run.start, run.length);
        const KQTokenPtr token = tokenOf(run.attributes.attachment);
        // Both conditions are needed: a token replaces exactly one placeholder character. If the
        // token could not be read, the run is added as ordinary text, which keeps the placeholder
        // and the character count.
        if (token && characters == QString(QChar(AttachmentCharacter)))
            storage.appendToken(token, unarchived(run.attributes));
        else
            storage.appendString(characters, unarchived(run.attributes));
        covered = run.start + run.length;
    }
    storage.appendString(archive.text.mid(covered), fallback);
    // The storage has one alignment while the archive keeps one for each run, so the run at the
    // very start of the text speaks for all. If it starts later or names no alignment, the storage
    // keeps the one it has.
    if (!archive.runs.isEmpty() && archive.runs.first().start == 0
        && archive.runs.first().attributes.alignment)
        storage.setAlignment(
            textAlignmentOf(KQArchivedText::archiveAlignment(*archive.runs.first().attributes.alignment)));
    return storage;
}

// A user picture is the copy in a package's "Stickers" folder; it must
// resolve inside that package.
QString pictureEscapingItsPackage(const KQImage &image)
{
    const QString path = image.imagePath();
    if (!image.isFromFinder() || path.isEmpty())
        return {};
    // Two steps up from the picture is the package: "/p/Stickers/a.png" gives "/p/Stickers" and
    // then "/p". Pictures that are not the user's own have been let through above, as they need
    // not lie in any package.
    const QString stickers = QFileInfo(path).path();
    return KQPackageMember::escapeFrom(QFileInfo(stickers).path(), path);
}

// Makes a factory for one class out of its decode function: count, create, read, check, then
// place. The context is copied into the factory and the budget is shared, so that all factories of
// a read and decodeLayout see the same counter and the same reason.
template<class T>
KQArchiveClassRegistry::Factory watermarkFactory(const KQProfileDecodingContext &context,
    const std::shared_ptr<DecodingBudget> &budget,
    void (*decode)(KQKeyedUnarchiver &, T &, const KQProfileDecodingContext &))
{
    return [context, budget, decode](KQKeyedUnarchiver &coder) -> std::unique_ptr<KQCoding> {
        // Asked before anything is created, so entries past the limit cost neither a model object
        // nor the reading of their keys.
        if (!budget->take())
            return nullptr;
        auto overlay = std::make_shared<T>();
        decode(coder, *overlay, context);
        // Checked as stored, before placing on the canvas computes with them.
        QString problem = KQProfileBounds::problemIn(*overlay);
        if (const auto *image = dynamic_cast<const KQImage *>(overlay.get()); image && problem.isEmpty())
            problem = pictureEscapingItsPackage(*image);
        if (!problem.isEmpty()) {
            // Only the first problem is kept. A group reads its members inside decode, before its
            // own values are checked, so a member's problem is the one reported when both have
            // one.
            if (budget->outOfBounds.isEmpty())
                budget->outOfBounds = std::move(problem);
            return nullptr;
        }
        // For the same reason a group's members have already been finished when the group itself
        // gets here.
        overlay->finishDecoding(context.layout);
        return std::make_unique<DecodedWatermark>(overlay);
    };
}

// Only objects that occur as list entries or attachments need a factory; decodeLayout steps
// through the root dictionary and the manager by name. Tokens of every kind go through the one
// KQToken entry, and decodeToken then sorts them out by their archived class names.
KQArchiveClassRegistry registryWithBudget(
    const KQProfileDecodingContext &context, const std::shared_ptr<DecodingBudget> &budget)
{
    KQArchiveClassRegistry registry;
    registry.registerClass(
        QStringLiteral("KQText"), watermarkFactory<KQText>(context, budget, &KQProfileCoding::decodeText));
    registry.registerClass(
        QStringLiteral("KQImage"), watermarkFactory<KQImage>(context, budget, &KQProfileCoding::decodeImage));
    registry.registerClass(
        QStringLiteral("KQGroup"), watermarkFactory<KQGroup>(context, budget, &KQProfileCoding::decodeGroup));
    const KQTokenContext tokenContext = context.tokenContext;
    registry.registerClass(
        QStringLiteral("KQToken"), [tokenContext](KQKeyedUnarchiver &coder) -> std::unique_ptr<KQCoding> {
            KQTokenPtr token = KQProfileCoding::decodeToken(coder, tokenContext);
            if (!token)
                return nullptr;
            return std::make_unique<DecodedToken>(std::move(token));
        });
    return registry;
}

} // namespace

namespace KQProfileCoding {

std::optional<QByteArray> encodeLayout(
    const QList<KQOverlayPtr> &overlays, const KQVersionInfo &versionInfo, QString *error)
{
    // The archiver gets only the addresses of these two objects, so they must stay in scope until
    // encodedData has returned.
    const VersionInfoCoding version(versionInfo);
    const OverlayManagerCoding manager(overlays);
    KQKeyedArchiver archiver;
    archiver.encodeDictionary(QStringLiteral("root"),
        {
            {QStringLiteral("versionInfo"), KQKeyedArchiver::objectValue(&version)},
            {QStringLiteral("overlayManager"), KQKeyedArchiver::objectValue(&manager)},
        });
    return archiver.encodedData(error);
}

KQDecodedLayout decodeLayout(const QByteArray &data, const KQProfileDecodingContext &context)
{
    if (data.isEmpty())
        return {.overlays = {}, .reason = QStringLiteral("the profile's layout file is empty")};
    // A fresh budget for each call, so that neither the count nor a reason carries over from an
    // earlier profile.
    auto budget = std::make_shared<DecodingBudget>();
    KQKeyedUnarchiver unarchiver(data, registryWithBudget(context, budget));
    if (!unarchiver.isValid())
        return {.overlays = {}, .reason = unarchiver.errorString()};

    QList<KQOverlayPtr> overlays;
    bool hasManager = false;
    bool hasList = false;
    size_t entries = 0;
    unarchiver.decodeObject(
        QStringLiteral("root"), QStringLiteral("NSDictionary"), [&](KQKeyedUnarchiver &root) {
            hasManager = root.decodeObject(QStringLiteral("overlayManager"),
                QStringLiteral("KQOverlayManager"), [&](KQKeyedUnarchiver &manager) {
                    // A missing key counts as an empty layout, but a key that is there must hold
                    // an array. The callback is empty because this call only asks about the type;
                    // decodeList below does the reading.
                    hasList = !manager.containsValue(OverlaysKey)
                        || manager.decodeObject(
                            OverlaysKey, QStringLiteral("NSArray"), [](KQKeyedUnarchiver &) {});
                    std::vector<KQArchivedItem> items = manager.decodeList(OverlaysKey);
                    // Taken before the items are moved away, so that an empty list, which is a
                    // valid layout, can be told from a list in which nothing could be read.
                    entries = items.size();
                    overlays = watermarksOf(std::move(items));
                });
        });
    // The budget is consulted before the other checks: a factory that refuses just returns null,
    // so without this the profile would seem merely to lack a few watermarks, or to have no
    // readable ones.
    if (budget->isExceeded)
        return {.overlays = {},
            .reason = QStringLiteral("the profile holds more than %1 watermarks").arg(maxWatermarks)};
    if (!budget->outOfBounds.isEmpty())
        return {.overlays = {}, .reason = budget->outOfBounds};
    if (!unarchiver.errorString().isEmpty())
        return {.overlays = {}, .reason = unarchiver.errorString()};
    if (!hasManager)
        return {.overlays = {}, .reason = QStringLiteral("the archive holds no watermark layout")};
    if (!hasList)
        return {.overlays = {}, .reason = QStringLiteral("the archive's watermark list is not a list")};
    // Skipping what is unknown is fine; a list of nothing readable is not a layout.
    if (entries > 0 && overlays.isEmpty())
        return {.overlays = {},
            .reason
            = QStringLiteral("none of the %1 entries of the watermark list is a watermark").arg(entries)};
    return {.overlays = overlays, .reason = {}};
}

void encodeShadow(KQKeyedArchiver &coder, const KQShadow &shadow)
{
    const QColor color = shadow.color();
    coder.encodeInt(QStringLiteral("color"), KQPackShadowColor(color));
    // The alpha has a key of its own beside the packed colour. An invalid colour is written with
    // alpha 0, so the shadow comes back fully transparent.
    coder.encodeFloat(QStringLiteral("alpha"), color.isValid() ? color.alphaF() : 0.0);
    coder.encodeInt(QStringLiteral("blur"), truncatedInteger(shadow.blur()));
    coder.encodeInt(QStringLiteral("angle"), truncatedInteger(shadow.angle()));
    coder.encodeInt(QStringLiteral("offset"), truncatedInteger(shadow.offset()));
}

KQShadow decodeShadow(KQKeyedUnarchiver &coder)
{
    QColor color = KQUnpackShadowColor(coder.decodeInt32(QStringLiteral("color")));
    // Must follow the unpacking, so that the separately stored alpha replaces whatever the packed
    // colour brought along.
    color.setAlphaF(std::clamp(decodeFiniteFloat(coder, QStringLiteral("alpha")), 0.0f, 1.0f));
    const auto whole = [&](const char *key) {
        // Whole numbers up to 1000000 fit a float exactly. The clamp does not hide bad values from
        // the later check: a blur of 5000000 becomes 1000000, still above the limit of 1000, and
        // is refused.
        return float(std::clamp<qint64>(coder.decodeInt(QString::fromLatin1(key)), -1000000, 1000000));
    };
    return KQShadow(color, whole("blur"), whole("angle"), whole("offset"));
}

// Writes what all watermarks share. The encoders for text, image and group call it first and add
// their own keys to the same object, so a new key must not clash with any of theirs, and it needs
// its counterpart in decodeOverlay.
void encodeOverlay(KQKeyedArchiver &coder, const KQOverlay &overlay)
{
    coder.encodeRect(QStringLiteral("ratioOfFrameByAlignment"), overlay.ratioOfFrameByAlignment());
    coder.encodeRect(QStringLiteral("centerRatioOfFrame"), overlay.centerRatioOfFrame());
    coder.encodeFloat(QStringLiteral("angle"), overlay.angle());
    coder.encodeFloat(QStringLiteral("opacity"), overlay.opacity());
    const KQShadow &shadow = overlay.shadow();
    coder.encodeObject(QStringLiteral("shadow"), {QStringLiteral("KQShadow")},
        [&](KQKeyedArchiver &member) { encodeShadow(member, shadow); });
    coder.encodeInt(QStringLiteral("wmAlignment"), overlay.wmAlignment());
    coder.encodeFloat(QStringLiteral("xPixel"), overlay.xPixel());
    coder.encodeFloat(QStringLiteral("yPixel"), overlay.yPixel());
    coder.encodeRect(QStringLiteral("oldRatioOfFrameByAlignment"), overlay.oldRatioOfFrameByAlignment());
    coder.encodeFloat(QStringLiteral("oldXPixel"), overlay.oldXPixel());
    coder.encodeFloat(QStringLiteral("oldYPixel"), overlay.oldYPixel());
    coder.encodeRect(QStringLiteral("frame"), overlay.frame());
    // Written only when set, so that other layouts keep their bytes; older
    // readers skip the keys and draw the watermark.
    if (overlay.isHidden())
        coder.encodeBool(QStringLiteral("isHidden"), true);
    if (overlay.isLocked())
        coder.encodeBool(QStringLiteral("isLocked"), true);
}

void decodeOverlay(KQKeyedUnarchiver &coder, KQOverlay &overlay)
{
    overlay.setRatioOfFrameByAlignment(
        finiteRect(coder.decodeRect(QStringLiteral("ratioOfFrameByAlignment"))));
    overlay.setCenterRatioOfFrame(finiteRect(coder.decodeRect(QStringLiteral("centerRatioOfFrame"))));
    overlay.setAngle(decodeFiniteFloat(coder, QStringLiteral("angle")));
    overlay.setOpacity(decodeFiniteFloat(coder, QStringLiteral("opacity")));
    // setShadow is called only from inside the callback, so when no shadow object is read the
    // overlay keeps the one it was created with.
    coder.decodeObject(QStringLiteral("shadow"), QStringLiteral("KQShadow"),
        [&](KQKeyedUnarchiver &member) { overlay.setShadow(decodeShadow(member)); });
    overlay.setWmAlignment(decodeAlignment(coder, QStringLiteral("wmAlignment")));
    overlay.setXPixel(decodeFiniteFloat(coder, QStringLiteral("xPixel")));
    overlay.setYPixel(decodeFiniteFloat(coder, QStringLiteral("yPixel")));
    overlay.setOldRatioOfFrameByAlignment(
        finiteRect(coder.decodeRect(QStringLiteral("oldRatioOfFrameByAlignment"))));
    overlay.setOldXPixel(decodeFiniteFloat(coder, QStringLiteral("oldXPixel")));
    overlay.setOldYPixel(decodeFiniteFloat(coder, QStringLiteral("oldYPixel")));
    const QRectF frame = finiteRect(coder.decodeRect(QStringLiteral("frame")));
    overlay.setFrame(frame);
    // The tracker has a frame of its own, which has to start out equal to the overlay's.
    overlay.tracker().setFrame(frame);
    // The writer leaves these two keys out when the flags are off, so this relies on an absent key
    // being read as false.
    overlay.setHidden(coder.decodeBool(QStringLiteral("isHidden")));
    overlay.setLocked(coder.decodeBool(QStringLiteral("isLocked")));
}

void encodeImage(KQKeyedArchiver &coder, const KQImage &image)
{
    encodeOverlay(coder, image);
    coder.encodeString(QStringLiteral("imagePath"), image.imagePath());
    coder.encodeString(QStringLiteral("imageName"), image.imageName());
    coder.encodeString(QStringLiteral("oldPath"), image.oldPath());
    coder.encodeBool(QStringLiteral("isFromFinder"), image.isFromFinder());
    // Readers that know no vector pictures skip the key and draw the bitmap copy.
    if (!image.vectorName().isEmpty())
        coder.encodeString(QStringLiteral("vectorName"), image.vectorName());
}

void decodeImage(KQKeyedUnarchiver &coder, KQImage &image, const KQProfileDecodingContext &context)
{
    decodeOverlay(coder, image);
    // Kept aside instead of being set at once: it is only an input for finding the file, and a
    // copy inside the package takes precedence over it.
    const QString storedPath = coder.decodeString(QStringLiteral("imagePath"));
    image.setImageName(coder.decodeString(QStringLiteral("imageName")));
    image.setOldPath(coder.decodeString(QStringLiteral("oldPath")));
    image.setFromFinder(coder.decodeBool(QStringLiteral("isFromFinder")));
    image.setVectorName(coder.decodeString(QStringLiteral("vectorName")));

    // The vector copy when it is there and is one, else the bitmap copy.
    for (const QString &name : {image.vectorName(), image.imageName()}) {
        // Pictures that are not the user's own skip both rounds. With "logo.svg" as vector name
        // and "logo.png" as image name, the first round looks for the vector file and the second
        // for the bitmap; the vector name is passed over if it does not count as a vector path.
        if (!image.isFromFinder() || name.isEmpty()
            || (name != image.imageName() && !KQImage::isVectorPath(name)))
            continue;
        const QString file = lastComponent(name);
        // With a package folder the copy is sought only in its "Stickers" folder, by bare file
        // name. Without one, the general lookup is given the whole stored name.
        const QString copy = context.packageFolder.isEmpty()
            ? KQImage::resolvedImagePath(
                storedPath, name, true, context.userDataFolder, context.resourceFolder)
            : context.packageFolder + QStringLiteral("/Stickers/") + file;
        // isFile follows symbolic links, so a link to a file elsewhere gets past this test.
        // Whether it leads out of the package is decided after decoding, by
        // pictureEscapingItsPackage in the factory.
        if (isUsableComponent(file) && !copy.isEmpty() && QFileInfo(copy).isFile()) {
            image.setImagePath(copy);
            return;
        }
    }
    // Reached by pictures that are not the user's own and by user pictures for which neither copy
    // was found.
    image.setImagePath(KQImage::resolvedImagePath(
        storedPath, image.imageName(), image.isFromFinder(), context.userDataFolder, context.resourceFolder));
}

void encodeText(KQKeyedArchiver &coder, const KQText &text, const KQCoding *self, KQCodingList &keep)
{
    // A token met twice (a piece and its field run) is archived once.
    QHash<const KQToken *, std::shared_ptr<const KQCoding>> tokens;
    const auto tokenCoding = [&](const KQTokenPtr &token) {
        // A reference into the table: the first lookup of a token inserts a null pointer, which is
        // then filled in place. The wrapper also goes into keep, because the table ends with this
        // function while the archiver still uses the wrapper's address.
        std::shared_ptr<const KQCoding> &coding = tokens[token.get()];
        if (!coding) {
            coding = std::make_shared<TokenCoding>(token);
            keep.push_back(coding);
        }
        return coding;
    };

    encodeOverlay(coder, text);
    coder.encodeFloat(QStringLiteral("strokeWidth"), text.strokeWidth());
    coder.encodeInt(QStringLiteral("strokeColor"), KQPackTextColor(text.strokeColor()));
    coder.encodeFloat(QStringLiteral("glowBlur"), text.glowBlur());
    coder.encodeFloat(QStringLiteral("glowWidth"), text.glowWidth());
    coder.encodeInt(QStringLiteral("glowColor"), KQPackTextColor(text.glowColor()));
    coder.encodeFloat(QStringLiteral("tileHeight"), text.tileHeight());
    coder.encodeFloat(QStringLiteral("tileSpace"), text.tileSpace());
    coder.encodeTextAttributes(QStringLiteral("fontDic"), archived(text.fontDic()));
    coder.encodeInt(QStringLiteral("textAlignment"), text.textAlignment());
    coder.encodeInt(QStringLiteral("lineCounts"), text.lineCounts());
    coder.encodeInt(QStringLiteral("oldLineCounts"), text.oldLineCounts());
    QVariantList pieces;
    for (const KQTokenPiece &piece : text.textArray()) {
        // A piece is either a string or a token; a null token is skipped and leaves no entry in
        // the list.
        if (const auto *string = std::get_if<QString>(&piece))
            pieces.append(*string);
        else if (const KQTokenPtr &token = std::get<KQTokenPtr>(piece))
            pieces.append(KQKeyedArchiver::objectValue(tokenCoding(token).get()));
    }
    coder.encodeList(QStringLiteral("textArray"), pieces);
    coder.encodeBool(QStringLiteral("isStrokeEnable"), text.isStrokeEnable());
    coder.encodeBool(QStringLiteral("isGlowEnable"), text.isGlowEnable());
    coder.encodeBool(QStringLiteral("isShadowEnable"), text.isShadowEnable());
    coder.encodeInt(QStringLiteral("textType"), text.textType());
    coder.encodePoint(QStringLiteral("scriptOrigin"), text.scriptOrigin());
    coder.encodeSize(QStringLiteral("textSizeOfScript"), text.textSizeOfScript());
    coder.encodeRect(QStringLiteral("limitRectRatio"), text.limitRectRatio());
    // Extra keys, written only when set: a reader that skips them draws the
    // light colour, which the foreground colour holds.
    if (text.isAutoColor()) {
        coder.encodeBool(QStringLiteral("isAutoColor"), true);
        coder.encodeInt(QStringLiteral("autoDarkColor"), KQPackTextColor(text.autoDarkColor()));
    }

    // The storage as runs of equal attributes, each field one attachment character.
    const KQTextStorage &storage = text.textStorage();
    KQAttributedText archive;
    archive.text = storage.string();
    qsizetype start = 0;
    for (const KQTextStorageRun &run : storage.runs()) {
        KQTextAttributes attributes = archived(run.attributes);
        // Set before the comparison below. As every run gets the same alignment, it never keeps
        // two runs from being joined.
        attributes.alignment = paragraphAlignment(storage.alignment());
        if (run.isToken())
            attributes.attachment = tokenCoding(run.token);
        // Neighbours that look alike are joined, but a token always opens a run of its own, which
        // storageFrom depends on. Runs of 3 and 2 characters in one style followed by a token
        // become {0, 5} and {5, 1}.
        if (!archive.runs.isEmpty() && !attributes.attachment && archive.runs.last().attributes == attributes)
            archive.runs.last().length += run.length();
        else
            archive.runs.append({start, run.length(), attributes});
        // Advances for joined runs as well, since it is the position in the whole text and not in
        // the archived run.
        start += run.length();
    }
    coder.encodeAttributedText(QStringLiteral("textStorage"), archive, self);
}

void decodeText(KQKeyedUnarchiver &coder, KQText &text, const KQProfileDecodingContext &)
{
    decodeOverlay(coder, text);
    text.setStrokeWidth(decodeFiniteFloat(coder, QStringLiteral("strokeWidth")));
    text.setStrokeColor(KQUnpackTextColor(coder.decodeInt32(QStringLiteral("strokeColor"))));
    text.setGlowBlur(decodeFiniteFloat(coder, QStringLiteral("glowBlur")));
    text.setGlowWidth(decodeFiniteFloat(coder, QStringLiteral("glowWidth")));
    text.setGlowColor(KQUnpackTextColor(coder.decodeInt32(QStringLiteral("glowColor"))));
    text.setTileHeight(decodeFiniteFloat(coder, QStringLiteral("tileHeight")));
    text.setTileSpace(decodeFiniteFloat(coder, QStringLiteral("tileSpace")));
    // Without the key the text keeps the font it was created with. This has to come before the
    // storage is read, because fontDic supplies the style for characters no run covers.
    if (coder.containsValue(QStringLiteral("fontDic")))
        text.setFontDic(unarchived(coder.decodeTextAttributes(QStringLiteral("fontDic"))));
    text.setLineCounts(coder.decodeInt(QStringLiteral("lineCounts")));
    text.setOldLineCounts(coder.decodeInt(QStringLiteral("oldLineCounts")));
    KQTokenPieces pieces;
    for (KQArchivedItem &item : coder.decodeList(QStringLiteral("textArray"))) {
        // Strings and tokens keep their order, and an entry that is neither is dropped. The token
        // is shared, so it outlives the wrapper that brought it.
        if (item.value.typeId() == QMetaType::QString)
            pieces.append(item.value.toString());
        else if (KQTokenPtr token = tokenOf(std::shared_ptr<const KQCoding>(std::move(item.object))))
            pieces.append(token);
    }
    text.setTextArray(pieces);
    text.setStrokeEnable(coder.decodeBool(QStringLiteral("isStrokeEnable")));
    text.setGlowEnable(coder.decodeBool(QStringLiteral("isGlowEnable")));
    text.setShadowEnable(coder.decodeBool(QStringLiteral("isShadowEnable")));
    text.setTextType(coder.decodeInt32(QStringLiteral("textType")));
    const QPointF origin = coder.decodePoint(QStringLiteral("scriptOrigin"));
    text.setScriptOrigin(QPointF(finiteOrZero(origin.x()), finiteOrZero(origin.y())));
    const QSizeF tile = coder.decodeSize(QStringLiteral("textSizeOfScript"));
    text.setTextSizeOfScript(QSizeF(finiteOrZero(tile.width()), finiteOrZero(tile.height())));
    text.setLimitRectRatio(finiteRect(coder.decodeRect(QStringLiteral("limitRectRatio"))));
    text.setAutoColor(coder.decodeBool(QStringLiteral("isAutoColor")));
    // An absent key leaves the text's own dark colour alone instead of overwriting it with the
    // colour unpacked from a default number.
    if (coder.containsValue(QStringLiteral("autoDarkColor")))
        text.setAutoDarkColor(KQUnpackTextColor(coder.decodeInt32(QStringLiteral("autoDarkColor"))));

    const KQAttributedText storage = coder.decodeAttributedText(QStringLiteral("textStorage"));
    text.setTextStorage(storageFrom(storage, text.fontDic()));
    // Read last because the result may depend on the archived storage as well as on the stored
    // number.
    text.setTextAlignment(textAlignmentOf(
        KQArchivedText::textAlignmentFromArchive(coder.decodeInt(QStringLiteral("textAlignment")), storage)));
}

void encodeGroup(KQKeyedArchiver &coder, const KQGroup &group, KQCodingList &keep)
{
    encodeOverlay(coder, group);
    // Groups may contain groups: each member's wrapper holds the wrappers of its own members, so
    // keep only needs the direct ones.
    coder.encodeList(QStringLiteral("overlaysOfGroup"), watermarkList(group.overlaysOfGroup(), keep));
}

void decodeGroup(KQKeyedUnarchiver &coder, KQGroup &group, const KQProfileDecodingContext &)
{
    decodeOverlay(coder, group);
    // The members come from the same factories as the top level. One of an unknown kind is simply
    // left out, while one refused for its values has already left a reason in the budget that
    // makes decodeLayout refuse the whole profile.
    group.setOverlaysOfGroup(watermarksOf(coder.decodeList(QStringLiteral("overlaysOfGroup"))));
}

void encodeToken(KQKeyedArchiver &coder, const KQToken &token)
{
    coder.encodeString(QStringLiteral("codingName"), token.name());
    coder.encodeString(QStringLiteral("CodingShowName"), token.showName());
    coder.encodeMenuPlaceholder(QStringLiteral("CodingMenu"));
    coder.encodeInt(QStringLiteral("CodingTokenUsingLocal"), token.usingLocal());
}

KQTokenPtr decodeToken(KQKeyedUnarchiver &coder, const KQTokenContext &context)
{
    // The menu is never read: the token builds a fresh one.
    const QVariantMap archive {
        {QStringLiteral("codingName"), coder.decodeString(QStringLiteral("codingName"))},
        {QStringLiteral("CodingShowName"), coder.decodeString(QStringLiteral("CodingShowName"))},
        {QStringLiteral("CodingTokenUsingLocal"), coder.decodeInt32(QStringLiteral("CodingTokenUsingLocal"))},
    };
    // The names are tried in archived order and the first that yields a token wins. If none does,
    // the result is null: the token is then missing from textArray, and in the text storage its
    // placeholder stays as plain text.
    for (const QString &className : coder.classes()) {
        if (KQTokenPtr token = KQToken::decode(className, archive, context))
            return token;
    }
    return nullptr;
}

// decodeLayout reads only the overlay manager, so these values have no influence on how a layout
// is read back here.
void encodeVersionInfo(KQKeyedArchiver &coder, const KQVersionInfo &versionInfo)
{
    coder.encodeString(QStringLiteral("productName"), versionInfo.productName);
    coder.encodeString(QStringLiteral("company"), versionInfo.company);
    coder.encodeString(QStringLiteral("version"), versionInfo.version);
    coder.encodeInt(QStringLiteral("projectVersion"), versionInfo.projectVersion);
}

} // namespace KQProfileCoding
