#include "naming/KQOutputSettings.h"

#include "core/KQDataManager.h"
#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQExportNames.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"
#include "naming/KQResizeRule.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"

#include <QObject>

#include <algorithm>
#include <limits>

namespace {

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

// The formats whose files are compressed at the quality chosen.
bool hasQuality(const char *extension)
{
    return qstrcmp(extension, "jpg") == 0 || qstrcmp(extension, "webp") == 0
        || qstrcmp(extension, "avif") == 0;
}

constexpr int QualityAtStart = 85;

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

int clamped(KQOutputField field, qint64 value)
{
    return int(std::clamp<qint64>(value, 1, maximumOf(field)));
}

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
    static const QStringList titles = {QStringLiteral("Keep Original Size"), QStringLiteral("By Width"),
        QStringLiteral("By Height"), QStringLiteral("By Percentage"), QStringLiteral("Fit Size")};
    return titles;
}

KQOutputSettings::KQOutputSettings(KQDataManager &data, KQSettings &settings, const Options &options)
    : m_data(data)
    , m_settings(settings)
    , m_options(options)
    , m_observer(std::make_unique<QObject>())
{ }

KQOutputSettings::KQOutputSettings(KQDataManager &data, KQSettings &settings)
    : KQOutputSettings(data, settings, Options())
{ }

KQOutputSettings::~KQOutputSettings() = default;

void KQOutputSettings::windowDidLoad()
{
    qualityChanged(QualityAtStart);

    const KQTokenContext tokenContext {.locale = m_options.locale};
    auto created = KQDateCreatedToken::createDateCreatedToken(tokenContext);
    created->setName(QStringLiteral("Date Created"));
    auto modified = KQDateModifiedToken::createDateModifiedToken(tokenContext);
    modified->setName(QStringLiteral("Date Modified"));
    m_palette = {KQNameToken::createNameToken(tokenContext), KQNumberToken::createNumberToken(tokenContext),
        created, modified};

    const qint64 storedFormat = m_settings.intValue(KQSettingKeys::ExportFormat);
    formatChanged(formatTitles().value(storedFormat, formatTitles().first()));
    const QString background
        = m_settings.value(QString::fromLatin1(KQSettingKeys::OutputBackground.key)).toString();
    backgroundChanged(QColor::fromString(background));

    m_pattern = {KQNameToken::createNameToken(tokenContext)};
    textChanged();

    m_data.setResizeWay(KQResizeKeepOriginalSize);
    KQNotificationCenter::defaultCenter().post(KQNotification::ResizingPhotoView);

    for (KQOutputField field : {KQOutputField::ByWidth, KQOutputField::ByHeight, KQOutputField::ByPercentage,
             KQOutputField::FitSizeWidth, KQOutputField::FitSizeHeight})
        m_fieldValues[size_t(field)] = clamped(field, m_settings.intValue(settingOf(field)));
    const qint64 storedWay = m_settings.intValue(KQSettingKeys::ResizeStyle);
    const bool isKnownWay = storedWay >= 0 && storedWay < resizeWayTitles().size();
    resizeWayChanged(isKnownWay ? unsigned(storedWay) : KQResizeKeepOriginalSize);

    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.removeObservers(m_observer.get());
    center.addObserver(
        KQNotification::ExampleTextChange, m_observer.get(), [this](const QVariant &) { textChanged(); });
    center.addObserver(
        KQNotification::ExportImageNames, m_observer.get(), [this](const QVariant &) { exportImageNames(); });
}

void KQOutputSettings::formatChanged(const QString &title)
{
    m_formatIndex = 0;
    m_isQualityEnabled = true;
    for (int i = 0; i < int(std::size(Formats)); ++i) {
        if (title != QLatin1String(Formats[i].title))
            continue;
        m_formatIndex = i;
        m_isQualityEnabled = hasQuality(Formats[i].extension);
        m_data.setType(Formats[i].type);
        m_data.setExportFormat(QString::fromLatin1(Formats[i].extension));
        break;
    }
    m_settings.setValue(KQSettingKeys::ExportFormat, m_formatIndex);
    textChanged();
}

void KQOutputSettings::backgroundChanged(const QColor &colour)
{
    m_backgroundColor = colour.isValid() ? colour : QColor(Qt::white);
    m_backgroundColor.setAlpha(255);
    m_data.setBackgroundColor(m_backgroundColor);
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
}

void KQOutputSettings::sizeChanged(KQOutputField field, int value)
{
    setFieldValue(field, value);
    if (isSizeField(field))
        m_settings.sync();
}

QString KQOutputSettings::controlTextDidChange(KQOutputField field, const QString &text)
{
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
    value = clamped(field, value);
    m_fieldValues[size_t(field)] = value;
    switch (field) {
    case KQOutputField::Quality:
        m_data.setQuality(value / 100.0);
        return;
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
}

int KQOutputSettings::fieldValue(KQOutputField field) const
{
    return m_fieldValues[size_t(field)];
}

void KQOutputSettings::patternChanged(const KQTokenPieces &pattern)
{
    m_pattern = pattern;
    textChanged();
}

void KQOutputSettings::textChanged()
{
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
    m_data.setExportNames({});
    if (m_pattern.isEmpty())
        return;
    updateExampleText();
    QList<KQNamedPhoto> photos;
    for (const KQImageBrowserItemPtr &item : m_data.items())
        photos.append(KQNamedPhoto::of(*item));
    if (photos.isEmpty())
        return;
    m_data.setExportNames(KQExportImageNames(m_pattern, photos, m_options.locale));
}

void KQOutputSettings::windowChanged()
{
    resizeWayChanged(m_resizeWay);
    formatChanged(formatTitles().value(m_formatIndex));
}

void KQOutputSettings::clickOK()
{
    m_isSavePhotos = true;
    KQNotificationCenter::defaultCenter().post(KQNotification::OpenSavePanel);
}

void KQOutputSettings::clickCancel()
{
    m_isSavePhotos = false;
}
