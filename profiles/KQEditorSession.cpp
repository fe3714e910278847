/*
 * Turns the editor's work into a JSON document and back. Encoding splits it in two: the layout
 * shared by all photos goes into a profile archive, while adjustments to single photos are stored
 * beside it under the photo's path. Decoding rebuilds the overlays without photo entries, so
 * applyAdjustments has to follow once the photo list is known again. Pictures and adjustments are
 * matched to their overlays by position alone, so writer and reader must walk them in the same
 * order.
 */
#include "profiles/KQEditorSession.h"

#include "core/KQLayout.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "platform/KQFileSystem.h"
#include "platform/KQPropertyList.h"
#include "profiles/KQVersionInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// decode() refuses any other number, and also a missing one, which reads as 0.
constexpr int formatVersion = 1;

QJsonArray rectJson(const QRectF &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Qt yields 0 for an element that is absent or no number, so a short or missing array gives zeros
// instead of an error.
QRectF rectOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble()};
}

// The key names are the stored format: entryOf reads the same ones, so both must change together.
QJsonObject entryJson(const KQLayoutEntry &entry)
{
    return {{QStringLiteral("ratio"), rectJson(entry.ratioOfFrameByAlignment)},
        {QStringLiteral("oldRatio"), rectJson(entry.oldRatioOfFrameByAlignment)},
        {QStringLiteral("x"), double(entry.xPixel)}, {QStringLiteral("y"), double(entry.yPixel)},
        {QStringLiteral("alignment"), int(entry.wmAlignment)}, {QStringLiteral("angle"), double(entry.angle)},
        {QStringLiteral("patternOrigin"), QJsonArray {entry.scriptOrigin.x(), entry.scriptOrigin.y()}}};
}

// Gives nullopt for a value that is no object or has unusable numbers. Single missing fields fall
// back to 0, and a missing or out-of-range alignment, such as −1, becomes KQAlignmentNone, so the
// cast yields no value outside the accepted range.
std::optional<KQLayoutEntry> entryOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const int alignment = o.value(QStringLiteral("alignment")).toInt(KQAlignmentNone);
    const QJsonArray origin = o.value(QStringLiteral("patternOrigin")).toArray();
    KQLayoutEntry entry {.ratioOfFrameByAlignment = rectOf(o.value(QStringLiteral("ratio"))),
        .oldRatioOfFrameByAlignment = rectOf(o.value(QStringLiteral("oldRatio"))),
        .xPixel = float(o.value(QStringLiteral("x")).toDouble()),
        .yPixel = float(o.value(QStringLiteral("y")).toDouble()),
        .wmAlignment
        = alignment >= 0 && alignment <= int(KQAlignmentNone) ? KQAlignment(alignment) : KQAlignmentNone,
        .angle = float(o.value(QStringLiteral("angle")).toDouble()),
        .scriptOrigin = QPointF(origin.at(0).toDouble(), origin.at(1).toDouble())};
    const QRectF &r = entry.ratioOfFrameByAlignment;
    // One check covers all the summed numbers: a NaN or an infinity in any of them carries through
    // the sum, and opposite infinities add up to NaN.
    if (!std::isfinite(r.x() + r.y() + r.width() + r.height() + entry.xPixel + entry.yPixel + entry.angle))
        return std::nullopt;
    return entry;
}

// The pictures' own files, in the order KQGroup::forEachWatermark visits them:
// a picture not yet saved in a profile is found where the user keeps it.
QJsonArray picturePaths(const QList<KQOverlayPtr> &overlays)
{
    QJsonArray paths;
    KQGroup::forEachWatermark(overlays, [&](KQOverlay &overlay) {
        // An empty path is appended as well, so that each picture keeps its place in the array.
        if (const auto *image = dynamic_cast<const KQImage *>(&overlay))
            paths.append(image->imagePath());
    });
    return paths;
}

void restorePicturePaths(const QList<KQOverlayPtr> &overlays, const QJsonArray &paths)
{
    qsizetype k = 0;
    KQGroup::forEachWatermark(overlays, [&](KQOverlay &overlay) {
        auto *image = dynamic_cast<KQImage *>(&overlay);
        if (!image)
            return;
        // The index moves on for each picture, even when its file is gone. With "/a.png" deleted
        // and "/b.png" present, the first picture keeps what the archive gave it and the second
        // still gets "/b.png". Past the array's end the path reads as empty and is skipped.
        const QString path = paths.at(k++).toString();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            image->setImagePath(path);
    });
}

} // namespace

namespace KQEditorSession {

QString sessionPath(const QString &settingsFolder)
{
    return settingsFolder + QStringLiteral("/session.json");
}

std::optional<QByteArray> encode(const QList<KQOverlayPtr> &overlays, const QStringList &photoPaths,
    const KQLayoutContext &context, QString *error)
{
    // The archive and the picture paths are both made from this shared copy, so their order
    // agrees. The adjustments must come from the original overlays, which know the single photos.
    const QList<KQOverlayPtr> shared = KQLayout(overlays, context).sharedLayout().overlays();
    const std::optional<QByteArray> archive
        = KQProfileCoding::encodeLayout(shared, KQVersionInfo::current(), error);
    if (!archive)
        return std::nullopt;
    QJsonArray adjustments;
    // An overlay without adjustments still adds an empty object, because position k ties it to
    // overlay k. Three overlays of which only the second is adjusted, on photo "b", give [{},
    // {"b": …}, {}].
    for (const KQOverlayPtr &overlay : overlays) {
        QJsonObject ofPhotos;
        for (qsizetype i = 0; i < photoPaths.size(); ++i) {
            if (overlay->isAdjustedOnPhoto(i))
                ofPhotos.insert(photoPaths.at(i), entryJson(overlay->entryOfPhoto(i)));
        }
        adjustments.append(ofPhotos);
    }
    const QJsonObject root {{QStringLiteral("version"), formatVersion},
        {QStringLiteral("layout"), QString::fromLatin1(archive->toBase64())},
        {QStringLiteral("pictures"), picturePaths(shared)},
        {QStringLiteral("photos"), QJsonArray::fromStringList(photoPaths)},
        {QStringLiteral("adjustments"), adjustments}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Bad JSON, a wrong version or an unreadable layout ends the reading with a reason and empty
// contents. Smaller damage is passed over: an unusable photo path or adjustment is left out and
// the rest is kept.
KQSessionRead decode(const QByteArray &data, KQProfileDecodingContext context)
{
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return {
            .contents = {}, .reason = QStringLiteral("the session is no JSON: %1").arg(parsed.errorString())};
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("version")).toInt() != formatVersion)
        return {.contents = {}, .reason = QStringLiteral("the session is of an unknown version")};
    const QByteArray archive
        = QByteArray::fromBase64(root.value(QStringLiteral("layout")).toString().toLatin1());
    // The context is passed by value, so this does not reach the caller's.
    context.layout.photoCount = 0;
    KQDecodedLayout layout = KQProfileCoding::decodeLayout(archive, context);
    if (!layout.isReadable())
        return {.contents = {}, .reason = layout.reason};
    KQSessionRead read;
    read.contents.overlays = layout.overlays;
    // Both lists hold pointers to the same overlays, so the paths set here show up in
    // read.contents too.
    restorePicturePaths(layout.overlays, root.value(QStringLiteral("pictures")).toArray());
    for (const QJsonValue &path : root.value(QStringLiteral("photos")).toArray()) {
        if (path.isString() && !path.toString().isEmpty())
            read.contents.photoPaths << path.toString();
    }
    const QJsonArray adjustments = root.value(QStringLiteral("adjustments")).toArray();
    for (qsizetype k = 0; k < layout.overlays.size(); ++k) {
        QHash<QString, KQLayoutEntry> ofPhotos;
        // Beyond the array's end this is an empty object, so adjustments gets one element per
        // overlay even from a short array.
        const QJsonObject stored = adjustments.at(k).toObject();
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (const std::optional<KQLayoutEntry> entry = entryOf(it.value()))
                ofPhotos.insert(it.key(), *entry);
        }
        read.contents.adjustments << ofPhotos;
    }
    return read;
}

// The path decides, not the old place: an adjustment saved for "b" as photo 1 goes to entry 0 when
// the list is now just "b". Index i is the place in photoPaths, so that list must be in the order
// of the overlays' entries. Paths without a stored adjustment leave their entry as it is.
void applyAdjustments(const KQSessionContents &contents, const QStringList &photoPaths)
{
    for (qsizetype k = 0; k < contents.overlays.size() && k < contents.adjustments.size(); ++k) {
        const QHash<QString, KQLayoutEntry> &ofPhotos = contents.adjustments.at(k);
        for (qsizetype i = 0; i < photoPaths.size(); ++i) {
            const auto found = ofPhotos.constFind(photoPaths.at(i));
            if (found != ofPhotos.constEnd())
                contents.overlays.at(k)->setEntryOfPhoto(i, *found);
        }
    }
}

KQSessionRead readFile(const QString &path, const KQProfileDecodingContext &context)
{
    QFile file(path);
    if (!file.exists())
        return {};
    KQSessionRead read;
    // Checked before reading, so that a huge file is not loaded into memory. Base64 makes an
    // archive a third larger; twice maxBytes leaves room for that and for the other fields.
    if (file.size() > KQPropertyList::maxBytes * 2)
        read.reason = QStringLiteral("the session file is too large");
    else if (!file.open(QIODevice::ReadOnly))
        read.reason = QStringLiteral("the session file cannot be read: %1").arg(file.errorString());
    else
        read = decode(file.readAll(), context);
    if (read.reason.isEmpty())
        return read;
    // Closed first, since Windows does not rename an open file. The older ".bad" file is removed
    // because QFile::rename does not overwrite. Afterwards path is free, and the next reading
    // finds no session instead of the same failure.
    file.close();
    const QString aside = path + QStringLiteral(".bad");
    QFile::remove(aside);
    QFile::rename(path, aside);
    return read;
}

bool writeFile(const QString &path, const QList<KQOverlayPtr> &overlays, const QStringList &photoPaths,
    const KQLayoutContext &context, QString *error)
{
    const std::optional<QByteArray> data = encode(overlays, photoPaths, context, error);
    // When encoding fails, nothing is written and the previous session file stays as it was.
    return data && KQFileSystem::writeFileAtomically(path, *data, error);
}

} // namespace KQEditorSession
