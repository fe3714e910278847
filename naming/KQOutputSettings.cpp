/*
 * Keeps the output sheet's choices in step between the settings a run is made with (m_export), the
 * data manager and the settings store. Changes arrive through the ...Changed operations, which
 * bring values into range before passing them on. windowDidLoad has to run first: it restores the
 * stored choices, with the size fields read before the resize way that uses them. Number fields
 * share one array, from which the resize rule is built again after each change to a size, to the
 * way or to never enlarge. Changes that affect the example or the output size are announced only
 * while there are photos.
 */
#include "naming/KQOutputSettings.h"

#include "core/KQDataManager.h"
#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQExportNames.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"
#include "naming/KQRenamePatternText.h"
#include "naming/KQResizeRule.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"

#include <QObject>

#include <algorithm>
#include <limits>

namespace {

// The position in Formats is what the store keeps, while type is a separate number for the data
// manager: a stored 3 means "TIFF", whose type is 0. Moving an entry would change the meaning of
// settings already stored.
struct OutputFormat
{
    const char *title;
    unsigned type;
    const char *extension;
};

// In "ExportFormat" order.
constexpr OutputFormat Formats[] = {
    {"JPG", 3, "jpg"},
    {"PNG", 4, "png"},
    {"BMP", 1, "bmp"},
    {"TIFF", 0, "tiff"},
    {"WEBP", 5, "webp"},
    {"AVIF", 6, "avif"},
};

// The comparison is case-sensitive, and an extension that is not in the table gives the first
// title, "JPG".
QString titleOfExtension(const QString &extension)
{
    for (const OutputFormat &format : Formats) {
        if (extension == QLatin1String(format.extension))
            return QString::fromLatin1(format.title);
    }
    return QString::fromLatin1(Formats[0].title);
}

// The formats whose files are compressed at the quality chosen.
bool hasQuality(const char *extension)
{
    return qstrcmp(extension, "jpg") == 0 || qstrcmp(extension, "webp") == 0
        || qstrcmp(extension, "avif") == 0;
}

int maximumOf(KQOutputField field)
{
    switch (field) {
    case KQOutputField::Quality:
        return 100;
    case KQOutputField::ByPercentage:
        return 1000;
    default:
        return 9999;
    }
}

// The value is taken as 64 bits so that a large stored number is limited before it is narrowed to
// int. The lower bound is 1 for every field, so 0 and negative input become 1.
int clamped(KQOutputField field, qint64 value)
{
    return int(std::clamp<qint64>(value, 1, maximumOf(field)));
}

// Quality has no case here and would fall through to ByWidth, so setFieldValue stores it under its
// own key and returns before it gets to this function.
const KQSetting &settingOf(KQOutputField field)
{
    switch (field) {
    case KQOutputField::ByHeight:
        return KQSettingKeys::ByHeight;
    case KQOutputField::ByPercentage:
        return KQSettingKeys::ByPercentage;
    case KQOutputField::FitSizeWidth:
        return KQSettingKeys::FitSizeWidth;
    case KQOutputField::FitSizeHeight:
        return KQSettingKeys::FitSizeHeight;
    case KQOutputField::EdgeLength:
        return KQSettingKeys::EdgeLength;
    default:
        return KQSettingKeys::ByWidth;
    }
}

// The integer a number field reads from its text: optional white space and
// sign, then the leading digits; 0 without digits. Saturates instead of
// overflowing.
qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool isNegative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        isNegative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // With value held at the int maximum, the next value * 10 still fits easily in 64 bits, so a
    // digit string of any length is read without overflow. " -12px" gives -12, which clamped then
    // turns into 1.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text[i].unicode() - u'0'));
    return isNegative ? -value : value;
}

bool isSizeField(KQOutputField field)
{
    return field != KQOutputField::Quality;
}

} // namespace

const QStringList &KQOutputSettings::formatTitles()
{
    static const QStringList titles = [] {
        QStringList list;
        for (const OutputFormat &format : Formats)
            list << QString::fromLatin1(format.title);
        return list;
    }();
    return titles;
}

const QStringList &KQOutputSettings::resizeWayTitles()
{
    // The index is the resize way itself, and the size of this list is the bound that
    // resizeWayChanged and windowDidLoad check against. A new way therefore needs its title at the
    // matching position.
    static const QStringList titles = {QStringLiteral("Keep Original Size"), QStringLiteral("By Width"),
        QStringLiteral("By Height"), QStringLiteral("By Percentage"), QStringLiteral("Fit Size"),
        QStringLiteral("Long Edge"), QStringLiteral("Short Edge")};
    return titles;
}

// m_observer is a plain QObject that serves only as the identity under which the notification
// handlers are registered and removed, as this class is not a QObject itself.
KQOutputSettings::KQOutputSettings(KQDataManager &data, KQSettings &settings, const Options &options)
    : m_data(data)
    , m_settings(settings)
    , m_options(options)
    , m_observer(std::make_unique<QObject>())
{ }

KQOutputSettings::KQOutputSettings(KQDataManager &data, KQSettings &settings)
    : KQOutputSettings(data, settings, Options())
{ }

// Defined here because the header only forward-declares QObject, and the unique_ptr needs the
// complete type to delete it.
KQOutputSettings::~KQOutputSettings() = default;

void KQOutputSettings::windowDidLoad()
{
    // Asking contains first tells a missing quality from a stored one: a missing key gives the
    // default, while a stored 0 is brought to 1.
    qualityChanged(m_settings.contains(QString::fromLatin1(KQSettingKeys::OutputQuality.key))
            ? int(m_settings.intValue(KQSettingKeys::OutputQuality))
            : KQOutputDefaults::quality);

    const KQTokenContext tokenContext {.locale = m_options.locale};
    auto created = KQDateCreatedToken::createDateCreatedToken(tokenContext);
    created->setName(QStringLiteral("Date Created"));
    auto modified = KQDateModifiedToken::createDateModifiedToken(tokenContext);
    modified->setName(QStringLiteral("Date Modified"));
    m_palette = {KQNameToken::createNameToken(tokenContext), KQNumberToken::createNumberToken(tokenContext),
        created, modified};

    // An index outside the list falls back to the first title, and formatChanged writes the result
    // back: a stored 9 becomes "JPG" and is stored as 0.
    const qint64 storedFormat = m_settings.intValue(KQSettingKeys::ExportFormat);
    formatChanged(formatTitles().value(storedFormat, formatTitles().first()));
    const QString background
        = m_settings.value(QString::fromLatin1(KQSettingKeys::OutputBackground.key)).toString();
    // A text that is no colour gives an invalid QColor, which backgroundChanged turns into white.
    backgroundChanged(QColor::fromString(background));

    const QString storedPattern
        = m_settings.value(QString::fromLatin1(KQSettingKeys::RenamePattern.key)).toString();
    m_pattern = storedPattern.isEmpty() ? KQTokenPieces {KQNameToken::createNameToken(tokenContext)}
                                        : KQRenamePatternText::parse(storedPattern, tokenContext);
    m_export.namePattern = KQRenamePatternText::text(m_pattern);
    // formatChanged above may already have computed an example while the pattern was still unread,
    // so it is computed again now.
    textChanged();

    // The notification goes out while the data manager is set to the original size; the stored way
    // follows at the end, once the fields it reads are loaded.
    m_data.setResizeWay(KQResizeKeepOriginalSize);
    KQNotificationCenter::defaultCenter().post(KQNotification::ResizingPhotoView);

    // The values go straight into the array. setFieldValue would also store each one, rebuild the
    // rule and overwrite the data manager's single width and height with fields of ways not in
    // use. Clamping turns an edge length of 0 into 1, which is why the raw setting is tested
    // afterwards.
    for (KQOutputField field : {KQOutputField::ByWidth, KQOutputField::ByHeight, KQOutputField::ByPercentage,
             KQOutputField::FitSizeWidth, KQOutputField::FitSizeHeight, KQOutputField::EdgeLength})
        m_fieldValues[size_t(field)] = clamped(field, m_settings.intValue(settingOf(field)));
    // The edge rules came later than the first-start values.
    if (m_settings.intValue(KQSettingKeys::EdgeLength) <= 0)
        m_fieldValues[size_t(KQOutputField::EdgeLength)] = KQOutputDefaults::sideLength;
    // Loaded before the resize way is applied, so that the rule resizeWayChanged builds and
    // announces already carries the stored never-enlarge choice.
    loadStoredChoices();
    const qint64 storedWay = m_settings.intValue(KQSettingKeys::ResizeStyle);
    // Checked on the 64-bit value, since a negative or very large number could turn into a valid
    // way when converted to unsigned.
    const bool isKnownWay = storedWay >= 0 && storedWay < resizeWayTitles().size();
    resizeWayChanged(isKnownWay ? unsigned(storedWay) : KQResizeKeepOriginalSize);

    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    // Removing first keeps the handlers from being registered twice if the sheet is loaded again.
    center.removeObservers(m_observer.get());
    center.addObserver(
        KQNotification::ExampleTextChange, m_observer.get(), [this](const QVariant &) { textChanged(); });
    center.addObserver(
        KQNotification::ExportImageNames, m_observer.get(), [this](const QVariant &) { exportImageNames(); });
}

void KQOutputSettings::formatChanged(const QString &title)
{
    // These values stand when no title matches. For a match, PNG, BMP and TIFF switch the quality
    // field off but leave its value alone, so it is there again when JPG is chosen.
    m_formatIndex = 0;
    m_isQualityEnabled = true;
    for (int i = 0; i < int(std::size(Formats)); ++i) {
        if (title != QLatin1String(Formats[i].title))
            continue;
        m_formatIndex = i;
        m_isQualityEnabled = hasQuality(Formats[i].extension);
        m_data.setType(Formats[i].type);
        m_data.setExportFormat(QString::fromLatin1(Formats[i].extension));
        m_export.exportFormat = QString::fromLatin1(Formats[i].extension);
        break;
    }
    m_settings.setValue(KQSettingKeys::ExportFormat, m_formatIndex);
    textChanged();
}

void KQOutputSettings::backgroundChanged(const QColor &colour)
{
    // The colour is made opaque before it is passed on, and the store gets it as "#rrggbb", a form
    // windowDidLoad can read back: half-transparent red is kept as "#ff0000".
    m_backgroundColor = colour.isValid() ? colour : QColor(Qt::white);
    m_backgroundColor.setAlpha(255);
    m_data.setBackgroundColor(m_backgroundColor);
    m_export.background = m_backgroundColor;
    m_settings.setValue(KQSettingKeys::OutputBackground, m_backgroundColor.name(QColor::HexRgb));
}

void KQOutputSettings::qualityChanged(int value)
{
    setFieldValue(KQOutputField::Quality, value);
}

void KQOutputSettings::resizeWayChanged(unsigned way)
{
    if (way >= unsigned(resizeWayTitles().size()))
        return;
    m_resizeWay = way;
    m_data.setResizeWay(way);
    // By Width and Fit Size share the data manager's one output width, as By Height and Fit Size
    // share its height, so the chosen way's own values are handed over again. With 800 by width
    // and a fit size of 1200 × 900, going back to By Width restores 800. The edge ways hand over
    // no length here; theirs travels only in m_export's rule.
    switch (way) {
    case KQResizeByWidth:
        m_data.setOutputWidth(fieldValue(KQOutputField::ByWidth));
        break;
    case KQResizeByHeight:
        m_data.setOutputHeight(fieldValue(KQOutputField::ByHeight));
        break;
    case KQResizeByPercentage:
        m_data.setPercentage(fieldValue(KQOutputField::ByPercentage));
        break;
    case KQResizeFitSize:
        m_data.setOutputWidth(fieldValue(KQOutputField::FitSizeWidth));
        m_data.setOutputHeight(fieldValue(KQOutputField::FitSizeHeight));
        break;
    default:
        break;
    }
    m_settings.setValue(KQSettingKeys::ResizeStyle, way);
    applyResizeRule();
}

void KQOutputSettings::applyResizeRule()
{
    // The rule starts afresh, so values of the ways not chosen return to KQResizeRule's defaults
    // and cannot linger from an earlier choice. Never enlarge is independent of the way and must
    // be carried over from the old rule.
    KQResizeRule rule {.resizeWay = m_resizeWay, .neverEnlarges = m_export.resizeRule.neverEnlarges};
    switch (m_resizeWay) {
    case KQResizeByWidth:
        rule.outputWidth = fieldValue(KQOutputField::ByWidth);
        break;
    case KQResizeByHeight:
        rule.outputHeight = fieldValue(KQOutputField::ByHeight);
        break;
    case KQResizeByPercentage:
        rule.percentage = fieldValue(KQOutputField::ByPercentage);
        break;
    case KQResizeFitSize:
        rule.outputWidth = fieldValue(KQOutputField::FitSizeWidth);
        rule.outputHeight = fieldValue(KQOutputField::FitSizeHeight);
        break;
    case KQResizeByLongEdge:
    case KQResizeByShortEdge:
        rule.edgeLength = fieldValue(KQOutputField::EdgeLength);
        break;
    default:
        break;
    }
    m_export.resizeRule = rule;
    // The size label under the canvas follows the rule as it is chosen or typed.
    if (m_data.photoCount() > 0)
        KQNotificationCenter::defaultCenter().post(KQNotification::OutputSizeOrNameChanged);
}

void KQOutputSettings::sizeChanged(KQOutputField field, int value)
{
    setFieldValue(field, value);
    // Only a size field is flushed to disk here. Typing goes through controlTextDidChange instead,
    // which spares a disk write for each keystroke.
    if (isSizeField(field))
        m_settings.sync();
}

QString KQOutputSettings::controlTextDidChange(KQOutputField field, const QString &text)
{
    // The returned text shows what was really applied: in a width field "12000" gives "9999", and
    // an empty text reads as 0 and gives "1".
    setFieldValue(field, clamped(field, leadingInteger(text)));
    return QString::number(fieldValue(field));
}

void KQOutputSettings::controlTextDidEndEditing(KQOutputField field)
{
    if (isSizeField(field))
        KQNotificationCenter::defaultCenter().post(KQNotification::ResizingPhotoView);
}

void KQOutputSettings::setFieldValue(KQOutputField field, int value)
{
    // Clamping comes first, so the array, the data manager, the store and the rule all receive the
    // same value in range.
    value = clamped(field, value);
    m_fieldValues[size_t(field)] = value;
    switch (field) {
    case KQOutputField::Quality:
        // The data manager takes quality as a fraction and m_export as a percentage: 80 becomes
        // 0.8 and 80. Quality is no part of the resize rule, hence the early return.
        m_data.setQuality(value / 100.0);
        m_export.quality = value;
        m_settings.setValue(KQSettingKeys::OutputQuality, value);
        return;
    case KQOutputField::EdgeLength:
        break;
    // Both width fields write the same output width, whichever way is chosen, so the last one
    // written stands until resizeWayChanged hands over the chosen way's value.
    case KQOutputField::ByWidth:
    case KQOutputField::FitSizeWidth:
        m_data.setOutputWidth(value);
        break;
    case KQOutputField::ByHeight:
    case KQOutputField::FitSizeHeight:
        m_data.setOutputHeight(value);
        break;
    case KQOutputField::ByPercentage:
        m_data.setPercentage(value);
        break;
    }
    m_settings.setValue(settingOf(field), value);
    applyResizeRule();
}

int KQOutputSettings::fieldValue(KQOutputField field) const
{
    return m_fieldValues[size_t(field)];
}

void KQOutputSettings::patternChanged(const KQTokenPieces &pattern)
{
    applyPattern(pattern);
    textChanged();
}

void KQOutputSettings::applyPattern(const KQTokenPieces &pattern)
{
    // The pieces serve the example and the output names, and their text form serves the run and
    // the store. windowDidLoad parses the stored text back into pieces, so the two forms have to
    // change together.
    m_pattern = pattern;
    m_export.namePattern = KQRenamePatternText::text(pattern);
    m_settings.setValue(KQSettingKeys::RenamePattern, m_export.namePattern);
}

void KQOutputSettings::textChanged()
{
    // Without photos the previous example text stays as it was and nothing is posted.
    if (m_data.photoCount() == 0)
        return;
    updateExampleText();
    KQNotificationCenter::defaultCenter().post(KQNotification::OutputSizeOrNameChanged);
}

void KQOutputSettings::updateExampleText()
{
    m_exampleText = KQExampleText(m_pattern);
}

void KQOutputSettings::exportImageNames()
{
    // Cleared first, so that the early returns for an empty pattern or an empty list leave no
    // names from an earlier run behind.
    m_data.setExportNames({});
    if (m_pattern.isEmpty())
        return;
    updateExampleText();
    QList<KQNamedPhoto> photos;
    for (const KQImageBrowserItemPtr &item : m_data.items())
        photos.append(KQNamedPhoto::of(*item));
    if (photos.isEmpty())
        return;
    // The names are made for the whole list in one call, from photos gathered in the data
    // manager's order.
    m_data.setExportNames(KQExportImageNames(m_pattern, photos, m_options.locale));
}

void KQOutputSettings::windowChanged()
{
    // Both calls use the current choices, so nothing changes for the user; they hand the values to
    // the data manager again and refresh the example.
    resizeWayChanged(m_resizeWay);
    formatChanged(formatTitles().value(m_formatIndex));
}

void KQOutputSettings::clickOK()
{
    // Set before posting, so that a handler reading isSavePhotos during the notification finds it
    // true.
    m_isSavePhotos = true;
    KQNotificationCenter::defaultCenter().post(KQNotification::OpenSavePanel);
}

void KQOutputSettings::clickCancel()
{
    m_isSavePhotos = false;
}

namespace {

QString storedText(const KQSettings &settings, const KQSetting &setting)
{
    return settings.value(QString::fromLatin1(setting.key)).toString();
}

} // namespace

// Most choices are put straight into m_export, as writing them back would only repeat the store. A
// stored word that names no choice falls back to the default through value_or. The metadata texts
// go through metadataFieldsChanged, which splits the keywords and does write the tidied texts
// back.
void KQOutputSettings::loadStoredChoices()
{
    m_export.resizeRule.neverEnlarges = m_settings.boolValue(KQSettingKeys::NeverEnlarge);
    const double amount = m_settings.doubleValue(KQSettingKeys::SharpenAmount);
    const double radius = m_settings.doubleValue(KQSettingKeys::SharpenRadius);
    // An amount or radius of 0 or less counts as not set and takes the default, 0.5 or 1. The pair
    // is kept apart from m_export.sharpening so that the sheet can show 1.2, say, while sharpening
    // is off.
    m_shownSharpening = {amount > 0 ? amount : KQOutputDefaults::sharpenAmount,
        radius > 0 ? radius : KQOutputDefaults::sharpenRadius};
    m_export.sharpening = m_settings.boolValue(KQSettingKeys::Sharpen) ? m_shownSharpening : KQSharpening {};
    KQOutputOptions &options = m_export.outputOptions;
    options.tiffCompression
        = KQExportWords::compressionNamed(storedText(m_settings, KQSettingKeys::TiffCompression))
              .value_or(KQTiffCompression::None);
    options.keepsDeepSamples = m_settings.boolValue(KQSettingKeys::SixteenBit);
    options.strip = KQExportWords::stripNamed(storedText(m_settings, KQSettingKeys::MetadataStrip))
                        .value_or(KQMetadataStrip::None);
    options.fields = {};
    options.keepsPngMetadata = m_settings.boolValue(KQSettingKeys::KeepPngMetadata);
    m_outputFolder = storedText(m_settings, KQSettingKeys::OutputFolder);
    m_export.onExists = KQExportWords::onExistsNamed(storedText(m_settings, KQSettingKeys::OnExists))
                            .value_or(KQOnExists::Ask);
    m_export.keepsTree = m_settings.boolValue(KQSettingKeys::KeepTree);
    options.minimumMarkedSize
        = KQExportWords::sizeNamed(storedText(m_settings, KQSettingKeys::MinimumMarkedSize))
              .value_or(QSize());
    metadataFieldsChanged(storedText(m_settings, KQSettingKeys::MetadataArtist),
        storedText(m_settings, KQSettingKeys::MetadataCopyright),
        storedText(m_settings, KQSettingKeys::MetadataKeywords));
}

void KQOutputSettings::minimumMarkedSizeChanged(const QSize &size)
{
    // One side of 0 is enough to turn this off: 0 × 240 is stored as an empty word. The limit of
    // 100000 is the largest side KQExportWords::sizeNamed accepts, so whatever is stored here can
    // be read again.
    const bool isOn = size.width() > 0 && size.height() > 0;
    const QSize kept
        = isOn ? QSize(std::min(size.width(), 100000), std::min(size.height(), 100000)) : QSize();
    m_export.outputOptions.minimumMarkedSize = kept;
    m_settings.setValue(KQSettingKeys::MinimumMarkedSize, KQExportWords::of(kept));
}

void KQOutputSettings::neverEnlargeChanged(bool on)
{
    // Set before applyResizeRule, which copies the flag from the rule it replaces.
    m_export.resizeRule.neverEnlarges = on;
    m_settings.setValue(KQSettingKeys::NeverEnlarge, on);
    applyResizeRule();
}

void KQOutputSettings::sharpeningChanged(bool on, double amount, double radius)
{
    // The lower bounds are above 0, so loadStoredChoices never mistakes a stored value for one not
    // set. Both numbers are stored even when sharpening is off, which lets the last choice return
    // when it is turned on.
    m_shownSharpening = {std::clamp(amount, 0.01, 5.0), std::clamp(radius, 0.1, 10.0)};
    m_export.sharpening = on ? m_shownSharpening : KQSharpening {};
    m_settings.setValue(KQSettingKeys::Sharpen, on);
    m_settings.setValue(KQSettingKeys::SharpenAmount, m_shownSharpening.amount);
    m_settings.setValue(KQSettingKeys::SharpenRadius, m_shownSharpening.radius);
}

void KQOutputSettings::tiffCompressionChanged(KQTiffCompression compression)
{
    m_export.outputOptions.tiffCompression = compression;
    // Stored as a word, like the strip and existing-file choices, so the stored value does not
    // depend on the order of the enum.
    m_settings.setValue(KQSettingKeys::TiffCompression, KQExportWords::of(compression));
}

void KQOutputSettings::sixteenBitChanged(bool on)
{
    m_export.outputOptions.keepsDeepSamples = on;
    m_settings.setValue(KQSettingKeys::SixteenBit, on);
}

void KQOutputSettings::stripChanged(KQMetadataStrip strip)
{
    m_export.outputOptions.strip = strip;
    m_settings.setValue(KQSettingKeys::MetadataStrip, KQExportWords::of(strip));
}

void KQOutputSettings::metadataFieldsChanged(
    const QString &artist, const QString &copyright, const QString &keywords)
{
    KQMetadataFields fields {.artist = artist.trimmed(), .copyright = copyright.trimmed()};
    // As --set Keywords=A,B takes them: each once, in order.
    for (const QString &keyword : keywords.split(u',')) {
        // "sea, sky,,sea" gives "sea" and "sky": blanks are dropped and repeats skipped. The
        // comparison is case-sensitive, so "Sea" and "sea" both stay.
        if (!keyword.trimmed().isEmpty() && !fields.keywords.contains(keyword.trimmed()))
            fields.keywords << keyword.trimmed();
    }
    m_export.outputOptions.fields = fields;
    m_settings.setValue(KQSettingKeys::MetadataArtist, fields.artist);
    m_settings.setValue(KQSettingKeys::MetadataCopyright, fields.copyright);
    // A comma is a safe separator because no keyword can contain one after the split. keywordsText
    // adds a space for display, which trimming removes again when the text comes back.
    m_settings.setValue(KQSettingKeys::MetadataKeywords, fields.keywords.join(u','));
}

QString KQOutputSettings::keywordsText() const
{
    return m_export.outputOptions.fields.keywords.join(QLatin1String(", "));
}

void KQOutputSettings::pngMetadataChanged(bool on)
{
    m_export.outputOptions.keepsPngMetadata = on;
    m_settings.setValue(KQSettingKeys::KeepPngMetadata, on);
}

void KQOutputSettings::outputFolderChanged(const QString &folder)
{
    // The folder is no part of KQExportSettings, so whoever starts a run has to ask outputFolder()
    // for it besides exportSettings().
    m_outputFolder = folder.trimmed();
    m_settings.setValue(KQSettingKeys::OutputFolder, m_outputFolder);
}

void KQOutputSettings::onExistsChanged(KQOnExists onExists)
{
    m_export.onExists = onExists;
    m_settings.setValue(KQSettingKeys::OnExists, KQExportWords::of(onExists));
}

void KQOutputSettings::keepTreeChanged(bool on)
{
    m_export.keepsTree = on;
    m_settings.setValue(KQSettingKeys::KeepTree, on);
}

// Goes through the same operations as the controls, so that the defaults reach m_export, the data
// manager and the store alike.
void KQOutputSettings::resetToDefaults()
{
    const KQExportSettings defaults;
    formatChanged(titleOfExtension(defaults.exportFormat));
    qualityChanged(defaults.quality);
    backgroundChanged(defaults.background);
    // setFieldValue is used rather than sizeChanged, which would write the store to disk for each
    // field. The percentage is set apart, as a side length of 2400 would be clamped to 1000 there.
    for (KQOutputField field : {KQOutputField::ByWidth, KQOutputField::ByHeight, KQOutputField::FitSizeWidth,
             KQOutputField::FitSizeHeight, KQOutputField::EdgeLength})
        setFieldValue(field, KQOutputDefaults::sideLength);
    setFieldValue(KQOutputField::ByPercentage, KQOutputDefaults::percentage);
    // Set directly, because resizeWayChanged below rebuilds the rule anyway and carries the flag
    // into it. The way comes after the fields, so it is applied with their reset values.
    m_export.resizeRule.neverEnlarges = defaults.resizeRule.neverEnlarges;
    m_settings.setValue(KQSettingKeys::NeverEnlarge, defaults.resizeRule.neverEnlarges);
    resizeWayChanged(defaults.resizeRule.resizeWay);
    m_shownSharpening = {KQOutputDefaults::sharpenAmount, KQOutputDefaults::sharpenRadius};
    sharpeningChanged(defaults.sharpening.isOn(), m_shownSharpening.amount, m_shownSharpening.radius);
    const KQOutputOptions &options = defaults.outputOptions;
    tiffCompressionChanged(options.tiffCompression);
    sixteenBitChanged(options.keepsDeepSamples);
    stripChanged(options.strip);
    // The keywords are joined because metadataFieldsChanged takes them as the text of the field
    // and splits it again.
    metadataFieldsChanged(
        options.fields.artist, options.fields.copyright, options.fields.keywords.join(u','));
    pngMetadataChanged(options.keepsPngMetadata);
    onExistsChanged(defaults.onExists);
    keepTreeChanged(defaults.keepsTree);
    minimumMarkedSizeChanged(options.minimumMarkedSize);
    applyPattern(KQRenamePatternText::parse(defaults.namePattern, {.locale = m_options.locale}));
    textChanged();
    // The calls above change the store without flushing it, so one write to disk at the end covers
    // them all.
    m_settings.sync();
}
