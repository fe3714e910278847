/*
 * Shows the output settings as a modal sheet and hands edits on to m_settings, which keeps the
 * values. An edit runs in a loop: a widget's signal calls a method of m_settings, then
 * showSettings() writes the stored values back into the widgets, with signals blocked where that
 * would look like another edit. Some edits refresh only the example or the preview, or nothing.
 * The constructor builds all four groups before it first calls showSettings(), which touches
 * widgets in each of them. showSheet() opens the sheet, and done() ends it with one commit or one
 * cancel.
 */
#include "naming/ui/KQFormatWindowController.h"

#include "core/KQDataManager.h"
#include "naming/KQOutputDefaults.h"
#include "naming/ui/KQNumberField.h"
#include "naming/ui/KQTokenField.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Puts widgets side by side, packed to the left by the stretch at the end. Adding them to the
// layout makes holder their parent, so it doesn't matter that they were made with another one.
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

// The box owns the form; the reference only hands it out so that the caller can add rows.
QGroupBox *group(QWidget *parent, const char *title, QFormLayout *&form)
{
    auto *box = new QGroupBox(KQLocalized::text(title), parent);
    form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return box;
}

// Selects the item of popup whose data is value.
void selectData(QComboBox *popup, const QVariant &value)
{
    // Blocked, so that showing a stored value isn't taken for a choice. findData() gives -1 for a
    // value the list doesn't have, and the maximum turns that into 0, the first item.
    const QSignalBlocker quiet(popup);
    popup->setCurrentIndex(std::max(0, popup->findData(value)));
}

void setTextQuietly(QLineEdit *field, const QString &text)
{
    // Setting the same text again would still move the cursor to the end and drop the undo
    // history.
    if (field->text() == text)
        return;
    const QSignalBlocker quiet(field);
    field->setText(text);
}

} // namespace

KQFormatWindowController::KQFormatWindowController(KQDataManager &data, KQSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(data, settings)
{
    setWindowTitle(KQLocalized::text("OutputSettings"));
    setWindowModality(Qt::WindowModal);
    auto *groups = new QGridLayout;
    groups->addWidget(buildSize(), 0, 0);
    groups->addWidget(buildFormat(), 0, 1);
    groups->addWidget(buildMetadata(), 1, 0);
    groups->addWidget(buildFiles(), 1, 1);

    m_preview = new QLabel(this);
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(KQLocalized::text("Export"));
    m_reset = buttons->addButton(KQLocalized::text("ResetToDefaults"), QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // showSettings() doesn't fill the pattern field, so the default pattern is set on it here.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_settings.resetToDefaults();
        m_pattern->setPieces(m_settings.pattern());
        showSettings();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_preview);
    layout->addStretch();
    layout->addWidget(buttons);
    // The sheet follows the rows it shows (sub-panel, a taller pattern).
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_settings.windowDidLoad();
    m_pattern->setPieces(m_settings.pattern());
    // Each palette field gets one entry. value() gives a default one where the palette is shorter
    // than the row of fields, instead of reading past its end.
    for (int i = 0; i < m_palettes.size(); ++i)
        m_palettes[i]->setPieces({m_settings.palette().value(i)});
    showSettings();
    // The window resized or zoomed under an open sheet: the sheet shows the
    // settings again, laid out for what it shows now.
    KQNotificationCenter::defaultCenter().addObserver(
        KQNotification::WindowWillResizeOrZooming, this, [this](const QVariant &) {
            // A closed sheet can be left as it is, since showSheet() shows the settings afresh.
            if (isVisible())
                showSettings();
        });
}

KQFormatWindowController::~KQFormatWindowController() = default;

QWidget *KQFormatWindowController::buildSize()
{
    QFormLayout *form = nullptr;
    QGroupBox *box = group(this, "SizeGroup", form);
    m_sizeForm = form;
    m_resizeWay = new QComboBox(box);
    // The position in this list is the resize way itself: the handler below casts the index, and
    // showSettings() selects by resizeWay(). The titles therefore have to come in the order of
    // KQResizeWay.
    for (const QString &title : KQOutputSettings::resizeWayTitles())
        m_resizeWay->addItem(KQLocalized::text(title.toLatin1().constData()), title);
    // The size label under the canvas follows the way as soon as it is
    // chosen, also while the popup is moved through with the keys.
    connect(m_resizeWay, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that nothing is selected, and as an unsigned way it would be a huge
        // number. The way already stored needs no second round.
        if (index < 0 || unsigned(index) == m_settings.resizeWay())
            return;
        m_settings.resizeWayChanged(unsigned(index));
        showSettings();
    });
    form->addRow(KQLocalized::text("Resize:"), m_resizeWay);

    m_subPanels = new QStackedWidget(box);
    // Pages are found by the number of the resize way, so the order in which they are added
    // counts: this empty one is page 0, the panel() calls below add pages 1 to 5, and
    // showSettings() sends way 6 to page 5 as well.
    m_subPanels->addWidget(new QWidget(m_subPanels)); // "Keep Original Size" has none
    const auto panel
        = [this](std::initializer_list<std::pair<KQOutputField, const char *>> values, const char *unit) {
              auto *page = new QWidget(m_subPanels);
              auto *layout = new QHBoxLayout(page);
              layout->setContentsMargins(0, 0, 0, 0);
              for (const auto &[which, title] : values) {
                  // A reference to the slot, because connectField() looks the field up in m_fields
                  // and has to find it stored there already.
                  auto *&made = m_fields[size_t(which)];
                  if (!made) {
                      made = new KQNumberField(page);
                      connectField(which);
                  }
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
    panel({{KQOutputField::EdgeLength, "Edge:"}}, "pixels");
    form->addRow(QString(), m_subPanels);

    m_neverEnlarge = new QCheckBox(KQLocalized::text("NeverEnlarge"), box);
    connect(m_neverEnlarge, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.neverEnlargeChanged(on);
        showPreview();
    });
    form->addRow(QString(), m_neverEnlarge);

    m_sharpen = new QCheckBox(KQLocalized::text("Sharpen"), box);
    m_sharpenAmount = new QDoubleSpinBox(box);
    // The amount can't reach 0, which KQSharpening::isOn() reads as no sharpening: turning it off
    // is left to the check box.
    m_sharpenAmount->setRange(0.01, 5);
    m_sharpenAmount->setSingleStep(0.1);
    m_sharpenRadius = new QDoubleSpinBox(box);
    m_sharpenRadius->setRange(0.1, 10);
    m_sharpenRadius->setSingleStep(0.1);
    // All three signals lead to one slot, which ignores their arguments and reads the three
    // widgets itself, so the settings get a complete set whichever of them changed.
    connect(m_sharpen, &QCheckBox::toggled, this, &KQFormatWindowController::applySharpening);
    connect(m_sharpenAmount, &QDoubleSpinBox::valueChanged, this, &KQFormatWindowController::applySharpening);
    connect(m_sharpenRadius, &QDoubleSpinBox::valueChanged, this, &KQFormatWindowController::applySharpening);
    form->addRow(QString(), m_sharpen);
    form->addRow(KQLocalized::text("Amount:"), m_sharpenAmount);
    form->addRow(KQLocalized::text("Radius:"), m_sharpenRadius);

    // Thumbnails and contact sheets, which a mark would cover.
    m_minimumSize = new QCheckBox(KQLocalized::text("MinimumMarkedSize"), box);
    auto *sides = new QWidget(box);
    auto *sidesRow = new QHBoxLayout(sides);
    sidesRow->setContentsMargins(0, 0, 0, 0);
    m_minimumWidth = new QSpinBox(sides);
    m_minimumHeight = new QSpinBox(sides);
    for (QSpinBox *side : {m_minimumWidth, m_minimumHeight})
        side->setRange(1, 100000);
    // Set before the signals are connected. applyMinimumSize() ends in showSettings(), and that
    // would reach for widgets of the other groups, which don't exist yet at this point.
    m_minimumWidth->setValue(KQOutputDefaults::minimumMarkedSize.width());
    m_minimumHeight->setValue(KQOutputDefaults::minimumMarkedSize.height());
    for (QSpinBox *side : {m_minimumWidth, m_minimumHeight})
        connect(side, &QSpinBox::valueChanged, this, &KQFormatWindowController::applyMinimumSize);
    sidesRow->addWidget(m_minimumWidth);
    sidesRow->addWidget(new QLabel(QStringLiteral("×"), sides));
    sidesRow->addWidget(m_minimumHeight);
    sidesRow->addStretch(1);
    connect(m_minimumSize, &QCheckBox::toggled, this, &KQFormatWindowController::applyMinimumSize);
    form->addRow(QString(), m_minimumSize);
    form->addRow(QString(), sides);
    return box;
}

QWidget *KQFormatWindowController::buildFormat()
{
    QFormLayout *form = nullptr;
    QGroupBox *box = group(this, "FormatGroup", form);
    m_format = new QComboBox(box);
    for (const QString &title : KQOutputSettings::formatTitles())
        m_format->addItem(KQLocalized::text(title.toLatin1().constData()), title);
    // activated is sent for a choice by the user but not for setCurrentIndex(), so showSettings()
    // can select the format without a blocker. The item data holds the untranslated title, which
    // is what the settings take.
    connect(m_format, &QComboBox::activated, this, [this](int index) {
        m_settings.formatChanged(m_format->itemData(index).toString());
        showSettings();
    });
    form->addRow(KQLocalized::text("Format:"), m_format);

    m_qualitySlider = new QSlider(Qt::Horizontal, box);
    // Setting the range moves the slider from 0 to 1, so it is done before valueChanged is
    // connected.
    m_qualitySlider->setRange(1, 100);
    m_qualitySlider->setMinimumWidth(160);
    auto *&quality = m_fields[size_t(KQOutputField::Quality)];
    quality = new KQNumberField(box);
    connect(m_qualitySlider, &QSlider::valueChanged, this, [this](int value) {
        // The slider standing at the stored quality is no edit, and stopping here keeps the
        // refresh from going round again.
        if (value == m_settings.fieldValue(KQOutputField::Quality))
            return;
        m_settings.qualityChanged(value);
        showSettings();
    });
    connectField(KQOutputField::Quality);
    m_qualityTitle = new QLabel(KQLocalized::text("Quality:"), box);
    form->addRow(m_qualityTitle, row(box, {m_qualitySlider, quality}));

    m_tiffCompression = new QComboBox(box);
    // The compression travels as item data and is cast back from it, so the order of this list is
    // free, unlike that of the resize ways.
    for (KQTiffCompression compression : {KQTiffCompression::None, KQTiffCompression::Lzw,
             KQTiffCompression::Deflate, KQTiffCompression::Jpeg})
        m_tiffCompression->addItem(KQExportWords::of(compression), int(compression));
    connect(m_tiffCompression, &QComboBox::activated, this, [this](int index) {
        m_settings.tiffCompressionChanged(KQTiffCompression(m_tiffCompression->itemData(index).toInt()));
        showSettings();
    });
    form->addRow(KQLocalized::text("TiffCompression:"), m_tiffCompression);

    m_sixteenBit = new QCheckBox(KQLocalized::text("SixteenBit"), box);
    connect(m_sixteenBit, &QCheckBox::toggled, this, [this](bool on) { m_settings.sixteenBitChanged(on); });
    form->addRow(QString(), m_sixteenBit);

    m_background = new QPushButton(box);
    m_background->setMinimumWidth(80);
    connect(m_background, &QPushButton::clicked, this, [this] {
        // open() returns at once and the colour arrives later through colorSelected, which is sent
        // only if the dialog is accepted; cancelling leaves the stored colour alone. Every click
        // makes a new dialog, hence the deletion on closing.
        auto *chooser = new QColorDialog(m_settings.backgroundColor(), this);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setWindowModality(Qt::WindowModal);
        connect(chooser, &QColorDialog::colorSelected, this, &KQFormatWindowController::chooseBackground);
        chooser->open();
    });
    form->addRow(KQLocalized::text("Background:"), row(box, {m_background}));
    return box;
}

QWidget *KQFormatWindowController::buildMetadata()
{
    QFormLayout *form = nullptr;
    QGroupBox *box = group(this, "MetadataGroup", form);
    m_strip = new QComboBox(box);
    m_strip->addItem(KQLocalized::text("KeepAllMetadata"), int(KQMetadataStrip::None));
    m_strip->addItem(KQLocalized::text("StripGps"), int(KQMetadataStrip::Gps));
    m_strip->addItem(KQLocalized::text("StripAllMetadata"), int(KQMetadataStrip::All));
    connect(m_strip, &QComboBox::activated, this,
        [this](int index) { m_settings.stripChanged(KQMetadataStrip(m_strip->itemData(index).toInt())); });
    form->addRow(KQLocalized::text("Metadata:"), m_strip);

    m_artist = new QLineEdit(box);
    m_copyright = new QLineEdit(box);
    m_keywords = new QLineEdit(box);
    m_keywords->setPlaceholderText(KQLocalized::text("KeywordsTip"));
    // textEdited is sent for typing but not for setText(), so filling these fields from the
    // settings doesn't come back as an edit.
    for (QLineEdit *field : {m_artist, m_copyright, m_keywords})
        connect(field, &QLineEdit::textEdited, this, &KQFormatWindowController::applyMetadataFields);
    form->addRow(KQLocalized::text("Artist:"), m_artist);
    form->addRow(KQLocalized::text("Copyright:"), m_copyright);
    form->addRow(KQLocalized::text("Keywords:"), m_keywords);

    m_pngMetadata = new QCheckBox(KQLocalized::text("KeepPngMetadata"), box);
    connect(m_pngMetadata, &QCheckBox::toggled, this, [this](bool on) { m_settings.pngMetadataChanged(on); });
    form->addRow(QString(), m_pngMetadata);
    return box;
}

QWidget *KQFormatWindowController::buildFiles()
{
    QFormLayout *form = nullptr;
    QGroupBox *box = group(this, "FilesGroup", form);
    m_outputFolder = new QLineEdit(box);
    m_outputFolder->setMinimumWidth(240);
    connect(m_outputFolder, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_settings.outputFolderChanged(text);
        showPreview();
    });
    auto *choose = new QPushButton(KQLocalized::text("ChooseFolder"), box);
    connect(choose, &QPushButton::clicked, this, [this] {
        // Works like the colour dialog: it starts at the stored folder, and cancelling it sends no
        // fileSelected, so that folder stays.
        auto *chooser
            = new QFileDialog(this, KQLocalized::text("ChooseOutputFolder"), m_settings.outputFolder());
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly, true);
        chooser->setWindowModality(Qt::WindowModal);
        connect(chooser, &QFileDialog::fileSelected, this, &KQFormatWindowController::chooseOutputFolder);
        chooser->open();
    });
    auto *folderRow = new QWidget(box);
    auto *folderLayout = new QHBoxLayout(folderRow);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addWidget(m_outputFolder, 1);
    folderLayout->addWidget(choose);
    form->addRow(KQLocalized::text("OutputFolder:"), folderRow);

    // Only the pattern's own tokens offer their options.
    m_pattern
        = new KQTokenField({.isEditable = true, .offersMenu = [](const KQToken &) { return true; }}, box);
    m_pattern->setMinimumWidth(320);
    connect(m_pattern, &KQTokenField::piecesChanged, this, [this] {
        m_settings.patternChanged(m_pattern->pieces());
        showExample();
    });
    connect(m_pattern, &KQTokenField::optionChosen, this, [this] {
        // An option changes the token in place: the stored pattern follows.
        m_settings.patternChanged(m_pattern->pieces());
        showExample();
    });
    form->addRow(KQLocalized::text("Rename:"), m_pattern);

    auto *palettes = new QWidget(box);
    auto *layout = new QHBoxLayout(palettes);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made empty here; the constructor fills them once the settings are loaded. They offer neither
    // editing nor a menu and serve as a source to drag tokens from.
    for (int i = 0; i < 4; ++i) {
        auto *palette = new KQTokenField({.isEditable = false, .offersMenu = {}}, palettes);
        palette->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        palette->setToolTip(KQLocalized::text("DragTokenTip"));
        m_palettes << palette;
        layout->addWidget(palette);
    }
    layout->addStretch();
    form->addRow(KQLocalized::text("Tokens:"), palettes);

    m_example = new QLabel(box);
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(KQLocalized::text("Example:"), m_example);

    m_onExists = new QComboBox(box);
    // The first entry spells out std::pair so that the type of the list can be deduced; the others
    // are converted to it. The choice goes along as item data, so this order is free too.
    for (const auto &[choice, title] :
        {std::pair {KQOnExists::Ask, "OnExistsAsk"}, {KQOnExists::Rename, "OnExistsRename"},
            {KQOnExists::Replace, "OnExistsReplace"}, {KQOnExists::Skip, "OnExistsSkip"},
            {KQOnExists::Update, "OnExistsUpdate"}, {KQOnExists::Stop, "OnExistsStop"}})
        m_onExists->addItem(KQLocalized::text(title), int(choice));
    connect(m_onExists, &QComboBox::activated, this, [this](int index) {
        m_settings.onExistsChanged(KQOnExists(m_onExists->itemData(index).toInt()));
        showPreview();
    });
    form->addRow(KQLocalized::text("OnExists:"), m_onExists);

    m_keepTree = new QCheckBox(KQLocalized::text("KeepTree"), box);
    connect(m_keepTree, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.keepTreeChanged(on);
        showPreview();
    });
    form->addRow(QString(), m_keepTree);
    return box;
}

// Connects one number field to the settings for typing, stepping and the end of an edit. The field
// has to be in m_fields before the call. Quality and the sizes share this code, and the captured
// field number tells them apart.
void KQFormatWindowController::connectField(KQOutputField which)
{
    KQNumberField *made = m_fields[size_t(which)];
    connect(made, &KQNumberField::textEdited, this, [this, which, made](const QString &text) {
        // The field takes over the text that the settings give back for what was typed, so the two
        // can't drift apart.
        made->setText(m_settings.controlTextDidChange(which, text));
        showSettings();
    });
    // A step is a whole edit in itself: for a size, the end of editing is reported right after the
    // new value is stored and shown, whereas typing reports it only when the field says it is
    // finished. Quality has its own setter and leaves that report out.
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

// An unticked box is stored as an empty size, which showSettings() reads back as off. The spin
// boxes keep their numbers meanwhile: with 640 × 480 entered, unticking stores QSize() and greys
// both out, and ticking again stores 640 × 480.
void KQFormatWindowController::applyMinimumSize()
{
    m_settings.minimumMarkedSizeChanged(
        m_minimumSize->isChecked() ? QSize(m_minimumWidth->value(), m_minimumHeight->value()) : QSize());
    showSettings();
}

void KQFormatWindowController::applySharpening()
{
    // Amount and radius are handed over even when the box is unticked, so the settings learn of
    // them in either state.
    m_settings.sharpeningChanged(m_sharpen->isChecked(), m_sharpenAmount->value(), m_sharpenRadius->value());
    showSettings();
}

void KQFormatWindowController::applyMetadataFields()
{
    // Sends all three texts although only one was edited, and doesn't refresh the sheet, so
    // nothing is rewritten while the user types.
    m_settings.metadataFieldsChanged(m_artist->text(), m_copyright->text(), m_keywords->text());
}

void KQFormatWindowController::chooseBackground(const QColor &colour)
{
    m_settings.backgroundChanged(colour);
    showSettings();
}

void KQFormatWindowController::chooseOutputFolder(const QString &folder)
{
    m_settings.outputFolderChanged(folder);
    showSettings();
}

// One answer serves as both switch and explanation: an empty reason enables the widget and clears
// its tool tip, and any other text disables it and becomes the tip.
void KQFormatWindowController::enableFor(QWidget *widget, KQExportChoice choice)
{
    const QString why = m_settings.whyNot(choice);
    widget->setEnabled(why.isEmpty());
    widget->setToolTip(why);
}

// Brings the sheet in line with m_settings, then refreshes the example and the preview. The
// slider, the check boxes and the spin boxes report changes made by code as well as by the user,
// so they are written under a blocker; without it, each write would come back as an edit and call
// this method again. A new widget that listens to such a signal needs a blocker too.
void KQFormatWindowController::showSettings()
{
    const KQExportSettings &settings = m_settings.exportSettings();
    m_format->setCurrentIndex(m_settings.formatIndex());
    enableFor(m_qualitySlider, KQExportChoice::Quality);
    enableFor(m_qualityTitle, KQExportChoice::Quality);
    enableFor(field(KQOutputField::Quality), KQExportChoice::Quality);
    {
        const QSignalBlocker quiet(m_qualitySlider);
        m_qualitySlider->setValue(m_settings.fieldValue(KQOutputField::Quality));
    }
    // Every slot is dereferenced, and its position is cast to KQOutputField. A value added to that
    // enumeration needs its field made in buildSize() or buildFormat() before this runs.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setValue(m_settings.fieldValue(KQOutputField(i)));

    // Comes before the style sheet is set, which depends on isEnabled(). There, the text colour
    // follows the lightness of the background: black on white, white on black.
    enableFor(m_background, KQExportChoice::Background);
    const QColor colour = m_settings.backgroundColor();
    m_background->setText(colour.name(QColor::HexRgb));
    // Painted in its colour only where it counts, so that a disabled one looks it.
    m_background->setStyleSheet(m_background->isEnabled()
            ? QStringLiteral("QPushButton { background: %1; color: %2; }")
                  .arg(colour.name(),
                      colour.lightnessF() > 0.5 ? QStringLiteral("black") : QStringLiteral("white"))
            : QString());
    selectData(m_tiffCompression, int(settings.outputOptions.tiffCompression));
    enableFor(m_tiffCompression, KQExportChoice::TiffCompression);
    {
        const QSignalBlocker quiet(m_sixteenBit);
        m_sixteenBit->setChecked(settings.outputOptions.keepsDeepSamples);
    }
    enableFor(m_sixteenBit, KQExportChoice::SixteenBit);

    {
        const QSignalBlocker quiet(m_resizeWay);
        m_resizeWay->setCurrentIndex(int(m_settings.resizeWay()));
    }
    // Both edge ways show the one edge field.
    const unsigned way = m_settings.resizeWay();
    m_subPanels->setCurrentIndex(int(way == KQResizeByShortEdge ? KQResizeByLongEdge : way));
    // "Keep Original Size" has no values: its row takes no room.
    m_sizeForm->setRowVisible(m_subPanels, way != KQResizeKeepOriginalSize);
    {
        const QSignalBlocker quiet(m_neverEnlarge);
        m_neverEnlarge->setChecked(settings.resizeRule.neverEnlarges);
    }
    enableFor(m_neverEnlarge, KQExportChoice::NeverEnlarge);
    {
        // All three are blocked together, since a signal from the first one written would make
        // applySharpening() read the other two while they still show old values, and store those.
        const QSignalBlocker quietBox(m_sharpen);
        const QSignalBlocker quietAmount(m_sharpenAmount);
        const QSignalBlocker quietRadius(m_sharpenRadius);
        m_sharpen->setChecked(settings.sharpening.isOn());
        // Read from shownSharpening() and not from the export settings, where sharpening that is
        // off has an amount of 0, below the 0.01 this box can show.
        m_sharpenAmount->setValue(m_settings.shownSharpening().amount);
        m_sharpenRadius->setValue(m_settings.shownSharpening().radius);
    }
    enableFor(m_sharpen, KQExportChoice::Sharpening);
    // enableFor() has just run, so this covers both reasons to grey out the values: sharpening
    // isn't available, or it is available but not ticked.
    const bool isSharpening = m_sharpen->isEnabled() && m_sharpen->isChecked();
    m_sharpenAmount->setEnabled(isSharpening);
    m_sharpenRadius->setEnabled(isSharpening);

    {
        const QSize minimum = settings.outputOptions.minimumMarkedSize;
        const QSignalBlocker quietBox(m_minimumSize);
        const QSignalBlocker quietWidth(m_minimumWidth);
        const QSignalBlocker quietHeight(m_minimumHeight);
        // isEmpty() is true as soon as either side is 0 or less, so a minimum counts as set only
        // with both sides positive. Otherwise the numbers below are left untouched, ready for the
        // box to be ticked again.
        m_minimumSize->setChecked(!minimum.isEmpty());
        if (!minimum.isEmpty()) {
            m_minimumWidth->setValue(minimum.width());
            m_minimumHeight->setValue(minimum.height());
        }
        m_minimumWidth->setEnabled(!minimum.isEmpty());
        m_minimumHeight->setEnabled(!minimum.isEmpty());
    }

    selectData(m_strip, int(settings.outputOptions.strip));
    // A field being typed in keeps what is typed ("a, " on the way to "a, b").
    const auto showText = [](QLineEdit *field, const QString &text) {
        if (!field->hasFocus())
            setTextQuietly(field, text);
    };
    showText(m_artist, settings.outputOptions.fields.artist);
    showText(m_copyright, settings.outputOptions.fields.copyright);
    showText(m_keywords, m_settings.keywordsText());
    // The list names its type because a combo box and line edits have no common type that could be
    // deduced.
    for (QWidget *widget : std::initializer_list<QWidget *> {m_strip, m_artist, m_copyright, m_keywords})
        enableFor(widget, KQExportChoice::Metadata);
    {
        const QSignalBlocker quiet(m_pngMetadata);
        m_pngMetadata->setChecked(settings.outputOptions.keepsPngMetadata);
    }
    enableFor(m_pngMetadata, KQExportChoice::PngMetadata);

    showText(m_outputFolder, m_settings.outputFolder());
    selectData(m_onExists, int(settings.onExists));
    {
        const QSignalBlocker quiet(m_keepTree);
        m_keepTree->setChecked(settings.keepsTree);
    }
    // The callback is optional: without one, the choice stays open. With one that finds no
    // imported folder, the box is disabled and its tool tip says why, but the stored setting isn't
    // changed.
    const bool hasTree = !m_hasFolderImports || m_hasFolderImports();
    m_keepTree->setEnabled(hasTree);
    m_keepTree->setToolTip(hasTree ? QString() : KQLocalized::text("KeepTreeNoFolder"));
    showExample();
    showPreview();
}

void KQFormatWindowController::showExample()
{
    // The text is worked out anew first, as exampleText() is read right after it.
    m_settings.updateExampleText();
    m_example->setText(m_settings.exampleText());
}

// Asks the callback what a run with the current settings would do and puts the answer into up to
// three lines: the first output, the folder or the files already there, and the enlarged photos.
void KQFormatWindowController::showPreview()
{
    // Without a callback or while hidden, the label is emptied and nothing is worked out. The
    // showSettings() call in the constructor ends here, as the sheet isn't open yet.
    if (!m_previewOf || !isVisible()) {
        m_preview->clear();
        return;
    }
    const KQRunPreview preview = m_previewOf(m_settings.exportSettings(), m_settings.outputFolder());
    QStringList lines;
    if (!preview.firstName.isEmpty())
        lines << KQLocalized::text("PreviewFirst")
                     .arg(preview.firstName)
                     .arg(preview.firstSize.width())
                     .arg(preview.firstSize.height());
    // With no folder chosen, the notice about it takes the place of the line on existing files.
    if (m_settings.outputFolder().isEmpty()) {
        lines << KQLocalized::text("PreviewNoFolder");
    } else if (preview.existingCount > 0) {
        // The text for Ask is the starting value, so there is one whatever the switch meets. With
        // 3 of 10 names taken and Skip chosen, the line is filled with 3, 10 and the words of
        // "PreviewThenSkip".
        const char *what = "PreviewThenAsk";
        switch (m_settings.exportSettings().onExists) {
        case KQOnExists::Ask:
            break;
        case KQOnExists::Rename:
            what = "PreviewThenRename";
            break;
        case KQOnExists::Replace:
            what = "PreviewThenReplace";
            break;
        case KQOnExists::Skip:
            what = "PreviewThenSkip";
            break;
        case KQOnExists::Update:
            what = "PreviewThenUpdate";
            break;
        case KQOnExists::Stop:
            what = "PreviewThenStop";
            break;
        }
        lines << KQLocalized::text("PreviewExisting")
                     .arg(preview.existingCount)
                     .arg(preview.photoCount)
                     .arg(KQLocalized::text(what));
    }
    // A single photo has a wording of its own that takes no number; a count of 0 adds no line.
    if (preview.enlargedCount == 1)
        lines << KQLocalized::text("PreviewEnlargedOne");
    else if (preview.enlargedCount > 1)
        lines << KQLocalized::text("PreviewEnlarged").arg(preview.enlargedCount);
    m_preview->setText(lines.join(u'\n'));
}

// The flag is set before open() so that done() knows there is a sheet to finish. showSettings()
// comes after open() because showPreview() works only while the sheet is visible.
void KQFormatWindowController::showSheet()
{
    m_settings.setSavePhotos(false);
    m_isShowing = true;
    open();
    showSettings();
}

// Accepting and rejecting both pass through here, and so do Escape and closing the window. The
// base class goes first, so the sheet is hidden and its result signals are sent before the
// settings are committed or cancelled.
void KQFormatWindowController::done(int result)
{
    QDialog::done(result);
    // Reads and clears the flag in one step: a second call, or one without showSheet() before it,
    // neither commits nor cancels again.
    if (!std::exchange(m_isShowing, false))
        return;
    // Any result other than Accepted counts as a cancel.
    if (result == QDialog::Accepted)
        m_settings.clickOK();
    else
        m_settings.clickCancel();
}
