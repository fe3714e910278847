/*
 * Translates export settings to and from words, and tells why a choice does not apply. One word
 * table per enum serves both directions: wordOf() searches it by value, valueNamed() by word.
 * Sizes are written as width, "x" and height, and read back with a regular expression. KQWhyNot()
 * weighs a choice against the output format, TIFF compression or resize way and answers with a
 * reason, or with an empty string when nothing stands against it.
 */
#include "naming/KQExportSettings.h"

#include <QRegularExpression>

#include <initializer_list>
#include <utility>

namespace {

template<typename Value> using Words = std::initializer_list<std::pair<const char *, Value>>;

const Words<KQOnExists> onExistsWords
    = {{"ask", KQOnExists::Ask}, {"rename", KQOnExists::Rename}, {"replace", KQOnExists::Replace},
        {"stop", KQOnExists::Stop}, {"skip", KQOnExists::Skip}, {"update", KQOnExists::Update}};
const Words<KQMetadataStrip> stripWords
    = {{"none", KQMetadataStrip::None}, {"gps", KQMetadataStrip::Gps}, {"all", KQMetadataStrip::All}};
// The first word of a value is the one it is written as.
const Words<KQTiffCompression> compressionWords = {{"none", KQTiffCompression::None},
    {"lzw", KQTiffCompression::Lzw}, {"deflate", KQTiffCompression::Deflate},
    {"zip", KQTiffCompression::Deflate}, {"jpeg", KQTiffCompression::Jpeg}, {"jpg", KQTiffCompression::Jpeg}};

// The first match wins, so the order of a table matters: Deflate is written "deflate", though
// "zip" reads as the same value. A value absent from the table gives an empty string.
template<typename Value> QString wordOf(Value value, Words<Value> words)
{
    for (const auto &[word, known] : words) {
        if (known == value)
            return QString::fromLatin1(word);
    }
    return {};
}

template<typename Value> std::optional<Value> valueNamed(const QString &word, Words<Value> words)
{
    // The input is lowercased but the table is not, so a table word must be in lower case to be
    // found. " ZIP " reads as Deflate.
    const QString wanted = word.trimmed().toLower();
    for (const auto &[known, value] : words) {
        if (wanted == QLatin1String(known))
            return value;
    }
    return std::nullopt;
}

bool isOneOf(const QString &format, std::initializer_list<const char *> formats)
{
    for (const char *one : formats) {
        // An exact comparison: "JPG" does not match "jpg".
        if (format == QLatin1String(one))
            return true;
    }
    return false;
}

} // namespace

QString KQExportWords::of(KQOnExists onExists)
{
    return wordOf(onExists, onExistsWords);
}

QString KQExportWords::of(KQMetadataStrip strip)
{
    return wordOf(strip, stripWords);
}

QString KQExportWords::of(KQTiffCompression compression)
{
    return wordOf(compression, compressionWords);
}

std::optional<KQOnExists> KQExportWords::onExistsNamed(const QString &word)
{
    return valueNamed(word, onExistsWords);
}

std::optional<KQMetadataStrip> KQExportWords::stripNamed(const QString &word)
{
    return valueNamed(word, stripWords);
}

std::optional<KQTiffCompression> KQExportWords::compressionNamed(const QString &word)
{
    return valueNamed(word, compressionWords);
}

QString KQExportWords::of(const QSize &size)
{
    // isEmpty() holds as soon as one side is 0 or less, so a size with only its width set is
    // written as an empty string.
    return size.isEmpty() ? QString() : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

std::optional<QSize> KQExportWords::sizeNamed(const QString &word)
{
    // Blank text is a valid answer, an unset size, and differs from nullopt, which means that the
    // text could not be read. It mirrors the empty string that of() gives for an empty size.
    if (word.trimmed().isEmpty())
        return QSize();
    // At most six digits keep toInt() from overflowing; they still let 999999 through, so the
    // limit of 100000 is checked afterwards. Both "1920x1080" and " 1920 X 1080 " match.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX×]\\s*(\\d{1,6})\\s*$"));
    const QRegularExpressionMatch match = form.match(word);
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > 100000 || height > 100000)
        return std::nullopt;
    return QSize(width, height);
}

QString KQWhyNot(KQExportChoice choice, const KQExportSettings &settings)
{
    const QString &format = settings.exportFormat;
    const unsigned way = settings.resizeRule.resizeWay;
    // There is no default case, so a new enumerator without a case of its own would count as
    // applicable.
    switch (choice) {
    case KQExportChoice::Quality:
        if (!isOneOf(format, {"jpg", "webp", "avif"}))
            return QStringLiteral("the quality is for JPEG, WebP and AVIF outputs");
        break;
    case KQExportChoice::Background:
        if (!isOneOf(format, {"jpg", "bmp"}))
            return QStringLiteral("this format keeps transparency: no background is needed");
        break;
    case KQExportChoice::TiffCompression:
        if (format != QLatin1String("tiff"))
            return QStringLiteral("the compression is for TIFF outputs");
        break;
    case KQExportChoice::SixteenBit:
        if (!isOneOf(format, {"png", "tiff"}))
            return QStringLiteral("16 bits a sample are for PNG and TIFF outputs");
        // The compression matters for TIFF alone, so a PNG output passes even while Jpeg is still
        // set in the options.
        if (format == QLatin1String("tiff")
            && settings.outputOptions.tiffCompression == KQTiffCompression::Jpeg)
            return QStringLiteral("JPEG compression holds 8 bits a sample");
        break;
    case KQExportChoice::PngMetadata:
        if (format != QLatin1String("png"))
            return QStringLiteral("for PNG outputs; the other formats but BMP keep the metadata anyway");
        break;
    case KQExportChoice::Metadata:
        if (format == QLatin1String("bmp"))
            return QStringLiteral("BMP files hold no metadata");
        break;
    case KQExportChoice::NeverEnlarge:
        // This case and the next depend on the resize way alone; the format plays no part.
        if (way == KQResizeKeepOriginalSize)
            return QStringLiteral("the original size never enlarges a photo");
        break;
    case KQExportChoice::Sharpening:
        if (way == KQResizeKeepOriginalSize)
            return QStringLiteral("only photos made smaller are sharpened, and the original size makes none "
                                  "smaller");
        break;
    }
    return {};
}
