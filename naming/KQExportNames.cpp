/*
 * Builds output file names by walking a pattern's pieces once per photo. KQNamedPhoto::of()
 * gathers the path, file dates, shooting moment and camera model up front, tokenText() turns one
 * token into text from that record, and KQMendedFileName() makes the joined result usable as a
 * file name. KQExampleText() takes the same walk with each token's showName in place of photo
 * data.
 */
#include "naming/KQExportNames.h"

#include "core/KQImageBrowserItem.h"
#include "naming/KQDateToken.h"
#include "naming/KQNumberToken.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageProperties.h"

namespace {

// Replaces character for character, so the length stays the same: "a/b" becomes "a-b".
QString withSafeCharacters(QString name)
{
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'-';
    }
    return name;
}

bool isUsableFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

QString tokenText(const KQToken &token, const QString &base, qint64 position, const KQNamedPhoto &photo,
    const QLocale &locale)
{
    switch (token.kind()) {
    case KQTokenKind::Name:
        // Tested on name() ahead of the showName cases, so a model token gives the camera model
        // whatever its showName is.
        if (token.name() == QLatin1String("MODEL"))
            return photo.model.trimmed().left(KQMaximumModelInName);
        if (token.showName() == QLatin1String("NAME"))
            return locale.toUpper(base);
        if (token.showName() == QLatin1String("name"))
            return locale.toLower(base);
        return base;
    case KQTokenKind::Number: {
        const int width = KQNumberToken::widthOfShowName(token.showName());
        if (width == 0)
            return {};
        // Pads without cutting: at width 3, position 7 gives "007" and position 1234 stays "1234".
        return QString::number(position).rightJustified(width, u'0');
    }
    case KQTokenKind::DateCreated:
    case KQTokenKind::DateModified: {
        const char *key = token.kind() == KQTokenKind::DateCreated ? KQFileAttributes::CreationDate
                                                                   : KQFileAttributes::ModificationDate;
        const QDateTime date = photo.fileAttributes.value(QString::fromLatin1(key)).toDateTime();
        // The cast relies on kind(): a token that reports a date or time kind must derive from
        // KQDateToken.
        return static_cast<const KQDateToken &>(token).formatted(date, locale);
    }
    case KQTokenKind::DateShooting:
    case KQTokenKind::TimeShooting:
        return static_cast<const KQDateToken &>(token).formatted(photo.shotAt, locale);
    }
    return {};
}

} // namespace

KQNamedPhoto KQNamedPhoto::of(const KQImageBrowserItem &entry, const QVariantMap &properties)
{
    return {.path = entry.path,
        .fileAttributes = entry.fileAttributesDic,
        .kind = entry.isFrame() ? Kind::Frame : Kind::File,
        .shotAt = KQShootingMoment(properties),
        .model = KQCameraModel(properties)};
}

QDateTime KQShootingMoment(const QVariantMap &properties)
{
    const QVariantMap exif = properties.value(KQImageProperties::ExifDictionary).toMap();
    // A missing entry gives an empty string, which does not parse, so the result is then an
    // invalid QDateTime.
    return QDateTime::fromString(
        exif.value(KQImageProperties::DateTimeOriginal).toString(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

QString KQCameraModel(const QVariantMap &properties)
{
    return properties.value(KQImageProperties::TIFFDictionary)
        .toMap()
        .value(KQImageProperties::Model)
        .toString();
}

QString KQPhotoBaseName(const QString &path, KQNamedPhoto::Kind kind)
{
    QString component = path.section(u'/', -1);
    if (kind == KQNamedPhoto::Kind::Frame)
        return component;
    // Leading dots hide a file; its output should not be hidden too.
    qsizetype start = 0;
    while (start < component.size() && component[start] == u'.')
        ++start;
    // Dropping the leading dots first affects the extension search: ".jpg" becomes "jpg", has no
    // dot left and is kept whole.
    component.remove(0, start);
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot < 0 ? component : component.left(dot);
}

QString KQMendedFileName(const QString &name, const QString &fallback)
{
    // FIXME: a name longer than the file system allows (255 bytes with its
    // extension) still fails when it is written.
    const QString mended = withSafeCharacters(name);
    // Checked after the replacement, which leaves dots alone, so a name of ".." still arrives here
    // and falls through to the fallback.
    if (isUsableFileName(mended))
        return mended;
    const QString mendedFallback = withSafeCharacters(fallback);
    if (isUsableFileName(mendedFallback))
        return mendedFallback;
    return QStringLiteral("untitled");
}

QStringList KQExportImageNames(
    const KQTokenPieces &pattern, const QList<KQNamedPhoto> &photos, const QLocale &locale)
{
    QStringList names;
    // An empty pattern gives an empty list, not one name per photo, so a caller must not index the
    // result by photo without checking.
    if (pattern.isEmpty())
        return names;
    names.reserve(photos.size());
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const KQNamedPhoto &photo = photos[i];
        const QString base = KQPhotoBaseName(photo.path, photo.kind);
        QString name;
        for (const KQTokenPiece &piece : pattern) {
            // A piece holds either text or a token pointer; a null pointer adds nothing.
            if (const auto *text = std::get_if<QString>(&piece))
                name += *text;
            else if (const KQTokenPtr &token = std::get<KQTokenPtr>(piece))
                name += tokenText(*token, base, i + 1, photo, locale);
        }
        // When the tokens all give nothing, name is empty here and the photo's base name takes its
        // place.
        names << KQMendedFileName(name, base);
    }
    return names;
}

QString KQExampleText(const KQTokenPieces &pattern)
{
    if (pattern.isEmpty())
        return {};
    QString example;
    for (const KQTokenPiece &piece : pattern) {
        if (const auto *text = std::get_if<QString>(&piece))
            example += *text;
        else if (const KQTokenPtr &token = std::get<KQTokenPtr>(piece))
            example += token->showName();
    }
    // The empty fallback is not usable itself, so an example that cannot serve as a name ends as
    // "untitled".
    return KQMendedFileName(example, QString());
}
