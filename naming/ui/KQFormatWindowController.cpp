#include "naming/ui/KQFormatWindowController.h"

#include "core/KQDataManager.h"
#include "naming/ui/KQNumberField.h"
#include "naming/ui/KQTokenField.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

bool hasTransparency(const QString &extension)
{
    return extension == u"png" || extension == u"tiff";
}

QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return holder;
}

} // namespace

KQFormatWindowController::KQFormatWindowController(KQDataManager &data, KQSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(data, settings)
{
    setWindowTitle(KQLocalized::text("OutputSettings"));
    setWindowModality(Qt::WindowModal);
    auto *form = m_form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    buildFormat(form);
    buildResize(form);
    buildPattern(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(KQLocalized::text("Export"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(buttons);
    // The sheet follows the rows it shows (sub-panel, background, a taller pattern).
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_settings.windowDidLoad();
    m_pattern->setPieces(m_settings.pattern());
    for (int i = 0; i < m_palettes.size(); ++i)
        m_palettes[i]->setPieces({m_settings.palette().value(i)});
    showSettings();
    // The window resized or zoomed under an open sheet: the sheet shows the
    // settings again, laid out for what it shows now.
    KQNotificationCenter::defaultCenter().addObserver(
        KQNotification::WindowWillResizeOrZooming, this, [this](const QVariant &) {
            if (isVisible())
                showSettings();
        });
}

KQFormatWindowController::~KQFormatWindowController() = default;

void KQFormatWindowController::buildFormat(QFormLayout *form)
{
    m_format = new QComboBox(this);
    for (const QString &title : KQOutputSettings::formatTitles())
        m_format->addItem(KQLocalized::text(title.toLatin1().constData()), title);
    connect(m_format, &QComboBox::activated, this, [this](int index) {
        m_settings.formatChanged(m_format->itemData(index).toString());
        showSettings();
    });
    form->addRow(KQLocalized::text("Format:"), m_format);

    m_qualitySlider = new QSlider(Qt::Horizontal, this);
    m_qualitySlider->setRange(1, 100);
    m_qualitySlider->setMinimumWidth(160);
    auto *&quality = m_fields[size_t(KQOutputField::Quality)];
    quality = new KQNumberField(this);
    connect(m_qualitySlider, &QSlider::valueChanged, this, [this](int value) {
        if (value == m_settings.fieldValue(KQOutputField::Quality))
            return;
        m_settings.qualityChanged(value);
        showSettings();
    });
    connectField(KQOutputField::Quality);
    m_qualityTitle = new QLabel(KQLocalized::text("Quality:"), this);
    form->addRow(m_qualityTitle, row(this, {m_qualitySlider, quality}));

    m_background = new QPushButton(this);
    m_background->setMinimumWidth(80);
    connect(m_background, &QPushButton::clicked, this, [this] {
        auto *chooser = new QColorDialog(m_settings.backgroundColor(), this);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setWindowModality(Qt::WindowModal);
        connect(chooser, &QColorDialog::colorSelected, this, &KQFormatWindowController::chooseBackground);
        chooser->open();
    });
    m_backgroundTitle = new QLabel(KQLocalized::text("Background:"), this);
    form->addRow(m_backgroundTitle, row(this, {m_background}));
}

void KQFormatWindowController::buildResize(QFormLayout *form)
{
    m_resizeWay = new QComboBox(this);
    for (const QString &title : KQOutputSettings::resizeWayTitles())
        m_resizeWay->addItem(KQLocalized::text(title.toLatin1().constData()), title);
    connect(m_resizeWay, &QComboBox::activated, this, [this](int index) {
        m_settings.resizeWayChanged(unsigned(index));
        showSettings();
    });
    form->addRow(KQLocalized::text("Resize:"), m_resizeWay);

    m_subPanels = new QStackedWidget(this);
    m_subPanels->addWidget(new QWidget(m_subPanels)); // "Keep Original Size" has none
    const auto panel
        = [this](std::initializer_list<std::pair<KQOutputField, const char *>> values, const char *unit) {
              auto *page = new QWidget(m_subPanels);
              auto *layout = new QHBoxLayout(page);
              layout->setContentsMargins(0, 0, 0, 0);
              for (const auto &[which, title] : values) {
                  auto *&made = m_fields[size_t(which)];
                  made = new KQNumberField(page);
                  connectField(which);
                  layout->addWidget(new QLabel(KQLocalized::text(title), page));
                  layout->addWidget(made);
              }
              layout->addWidget(new QLabel(KQLocalized::text(unit), page));
              layout->addStretch();
              m_subPanels->addWidget(page);
          };
    panel({{KQOutputField::ByWidth, "Width:"}}, "pixels");
    panel({{KQOutputField::ByHeight, "Height:"}}, "pixels");
    panel({{KQOutputField::ByPercentage, "Percentage:"}}, "%");
    panel({{KQOutputField::FitSizeWidth, "Width:"}, {KQOutputField::FitSizeHeight, "Height:"}}, "pixels");
    form->addRow(QString(), m_subPanels);
}

void KQFormatWindowController::buildPattern(QFormLayout *form)
{
    // Only the pattern's own tokens offer their options.
    m_pattern
        = new KQTokenField({.isEditable = true, .offersMenu = [](const KQToken &) { return true; }}, this);
    m_pattern->setMinimumWidth(320);
    connect(m_pattern, &KQTokenField::piecesChanged, this, [this] {
        m_settings.patternChanged(m_pattern->pieces());
        showExample();
    });
    connect(m_pattern, &KQTokenField::optionChosen, this, &KQFormatWindowController::showExample);
    form->addRow(KQLocalized::text("Rename:"), m_pattern);

    auto *palettes = new QWidget(this);
    auto *layout = new QHBoxLayout(palettes);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        auto *palette = new KQTokenField({.isEditable = false, .offersMenu = {}}, palettes);
        palette->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        palette->setToolTip(KQLocalized::text("DragTokenTip"));
        m_palettes << palette;
        layout->addWidget(palette);
    }
    layout->addStretch();
    form->addRow(KQLocalized::text("Tokens:"), palettes);

    m_example = new QLabel(this);
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(KQLocalized::text("Example:"), m_example);
}

void KQFormatWindowController::connectField(KQOutputField which)
{
    KQNumberField *made = m_fields[size_t(which)];
    connect(made, &KQNumberField::textEdited, this, [this, which, made](const QString &text) {
        made->setText(m_settings.controlTextDidChange(which, text));
        showSettings();
    });
    connect(made, &KQNumberField::stepped, this, [this, which](int value) {
        if (which == KQOutputField::Quality)
            m_settings.qualityChanged(value);
        else
            m_settings.sizeChanged(which, value);
        showSettings();
        if (which != KQOutputField::Quality)
            m_settings.controlTextDidEndEditing(which);
    });
    connect(made, &KQNumberField::editingFinished, this,
        [this, which] { m_settings.controlTextDidEndEditing(which); });
}

void KQFormatWindowController::chooseBackground(const QColor &colour)
{
    m_settings.backgroundChanged(colour);
    showSettings();
}

void KQFormatWindowController::showSettings()
{
    m_format->setCurrentIndex(m_settings.formatIndex());
    const bool quality = m_settings.isQualityEnabled();
    m_qualitySlider->setEnabled(quality);
    m_qualityTitle->setEnabled(quality);
    field(KQOutputField::Quality)->setEnabled(quality);
    {
        const QSignalBlocker quiet(m_qualitySlider);
        m_qualitySlider->setValue(m_settings.fieldValue(KQOutputField::Quality));
    }
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setValue(m_settings.fieldValue(KQOutputField(i)));

    const QString extension = KQOutputSettings::formatTitles().value(m_settings.formatIndex()).toLower();
    const bool background = !hasTransparency(extension);
    m_form->setRowVisible(m_background->parentWidget(), background);
    const QColor colour = m_settings.backgroundColor();
    m_background->setText(colour.name(QColor::HexRgb));
    m_background->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }")
            .arg(colour.name(),
                colour.lightnessF() > 0.5 ? QStringLiteral("black") : QStringLiteral("white")));

    m_resizeWay->setCurrentIndex(int(m_settings.resizeWay()));
    m_subPanels->setCurrentIndex(int(m_settings.resizeWay()));
    // "Keep Original Size" has no values: its row takes no room.
    m_form->setRowVisible(m_subPanels, m_settings.resizeWay() != 0);
    showExample();
}

void KQFormatWindowController::showExample()
{
    m_settings.updateExampleText();
    m_example->setText(m_settings.exampleText());
}

void KQFormatWindowController::showSheet()
{
    m_settings.setSavePhotos(false);
    showSettings();
    m_isShowing = true;
    open();
}

void KQFormatWindowController::done(int result)
{
    QDialog::done(result);
    if (!std::exchange(m_isShowing, false))
        return;
    if (result == QDialog::Accepted)
        m_settings.clickOK();
    else
        m_settings.clickCancel();
}
