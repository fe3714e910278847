#pragma once

#include "batch/KQRunPreview.h"
#include "naming/KQOutputSettings.h"

#include <QDialog>

#include <array>
#include <functional>

class KQNumberField;
class KQTokenField;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

// The output sheet, in the groups a photographer thinks in: Size (the
// resize way with the sub-panel of its values, never enlarge, sharpening),
// Format (format and quality, TIFF compression, 16 bits, the background of
// formats without transparency), Metadata (keep or strip, the fields
// written, PNG metadata) and Files (the output folder, the rename pattern
// with its four palettes and the example name, what happens to existing
// files, the folder tree), then what the run will do, "Reset to Defaults",
// Cancel and Export. A choice that does nothing with the others is disabled,
// its tooltip saying why. A view over KQOutputSettings, which holds every
// value and writes it into the data manager and the settings store; the
// sheet forwards each change and shows what the model holds. Created once
// with the main window, so that the output names answer "KQExportImageNames"
// from the start.
class KQFormatWindowController : public QDialog
{
    Q_OBJECT

public:
    KQFormatWindowController(KQDataManager &data, KQSettings &settings, QWidget *parent = nullptr);
    ~KQFormatWindowController() override;

    KQOutputSettings &outputSettings() { return m_settings; }

    // Shows the sheet over its window without waiting; OK posts
    // "KQOpenSavePanel" (KQOutputSettings::clickOK).
    void showSheet();

    QComboBox *formatPopup() const { return m_format; }
    QSlider *qualitySlider() const { return m_qualitySlider; }
    KQNumberField *field(KQOutputField field) const { return m_fields[size_t(field)]; }
    QPushButton *backgroundButton() const { return m_background; }
    QComboBox *resizeWayPopup() const { return m_resizeWay; }
    QStackedWidget *subPanels() const { return m_subPanels; }
    QCheckBox *neverEnlargeBox() const { return m_neverEnlarge; }
    QCheckBox *sharpenBox() const { return m_sharpen; }
    QDoubleSpinBox *sharpenAmountField() const { return m_sharpenAmount; }
    QDoubleSpinBox *sharpenRadiusField() const { return m_sharpenRadius; }
    QCheckBox *minimumSizeBox() const { return m_minimumSize; }
    QSpinBox *minimumWidthField() const { return m_minimumWidth; }
    QSpinBox *minimumHeightField() const { return m_minimumHeight; }
    QComboBox *tiffCompressionPopup() const { return m_tiffCompression; }
    QCheckBox *sixteenBitBox() const { return m_sixteenBit; }
    QComboBox *metadataPopup() const { return m_strip; }
    QLineEdit *artistField() const { return m_artist; }
    QLineEdit *copyrightField() const { return m_copyright; }
    QLineEdit *keywordsField() const { return m_keywords; }
    QCheckBox *pngMetadataBox() const { return m_pngMetadata; }
    QLineEdit *outputFolderField() const { return m_outputFolder; }
    QComboBox *onExistsPopup() const { return m_onExists; }
    QCheckBox *keepTreeBox() const { return m_keepTree; }
    KQTokenField *patternField() const { return m_pattern; }
    KQTokenField *paletteField(int index) const { return m_palettes.at(index); }
    QLabel *exampleLabel() const { return m_example; }
    QLabel *previewLabel() const { return m_preview; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *okButton() const { return m_ok; }

    // A typed colour chooser stand-in for tests and for the button.
    void chooseBackground(const QColor &colour);
    // The folder field takes folder (the folder chooser's answer).
    void chooseOutputFolder(const QString &folder);
    // What the run will do, shown under the groups while the sheet is up;
    // the main window sets how it is worked out (a dry run of the job).
    using Preview = std::function<KQRunPreview(const KQExportSettings &settings, const QString &folder)>;
    void setPreview(Preview preview) { m_previewOf = std::move(preview); }
    // Whether some photo of the list was imported from a folder: keeping the
    // folder tree does nothing for the others. Without it, always.
    void setFolderImports(std::function<bool()> hasFolderImports)
    {
        m_hasFolderImports = std::move(hasFolderImports);
    }

protected:
    void done(int result) override;

private:
    QWidget *buildSize();
    QWidget *buildFormat();
    QWidget *buildMetadata();
    QWidget *buildFiles();
    void connectField(KQOutputField which);
    void applySharpening();
    void applyMinimumSize();
    void applyMetadataFields();
    // Every control shows what the model holds.
    void showSettings();
    void showExample();
    void showPreview();
    // Enables widget when choice does something, its tooltip saying why not.
    void enableFor(QWidget *widget, KQExportChoice choice);

    KQOutputSettings m_settings;
    QFormLayout *m_sizeForm = nullptr;
    QComboBox *m_format = nullptr;
    QSlider *m_qualitySlider = nullptr;
    QLabel *m_qualityTitle = nullptr;
    std::array<KQNumberField *, 7> m_fields {};
    QPushButton *m_background = nullptr;
    QComboBox *m_resizeWay = nullptr;
    QStackedWidget *m_subPanels = nullptr;
    QCheckBox *m_neverEnlarge = nullptr;
    QCheckBox *m_sharpen = nullptr;
    QDoubleSpinBox *m_sharpenAmount = nullptr;
    QDoubleSpinBox *m_sharpenRadius = nullptr;
    QCheckBox *m_minimumSize = nullptr;
    QSpinBox *m_minimumWidth = nullptr;
    QSpinBox *m_minimumHeight = nullptr;
    QComboBox *m_tiffCompression = nullptr;
    QCheckBox *m_sixteenBit = nullptr;
    QComboBox *m_strip = nullptr;
    QLineEdit *m_artist = nullptr;
    QLineEdit *m_copyright = nullptr;
    QLineEdit *m_keywords = nullptr;
    QCheckBox *m_pngMetadata = nullptr;
    QLineEdit *m_outputFolder = nullptr;
    QComboBox *m_onExists = nullptr;
    QCheckBox *m_keepTree = nullptr;
    KQTokenField *m_pattern = nullptr;
    QList<KQTokenField *> m_palettes;
    QLabel *m_example = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_ok = nullptr;
    Preview m_previewOf;
    std::function<bool()> m_hasFolderImports;
    bool m_isShowing = false;
};
