#pragma once

#include "naming/KQExportSettings.h"
#include "naming/KQTokenPiece.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class KQDataManager;
class KQSettings;
class QObject;

// The fields of the output sheet that hold a number.
// EdgeLength is the side of the long-edge and the short-edge ways.
enum class KQOutputField {
    Quality,
    ByWidth,
    ByHeight,
    ByPercentage,
    FitSizeWidth,
    FitSizeHeight,
    EdgeLength
};

// The output settings the output sheet (KQFormatWindowController) shows and
// edits: file format and quality, resize way and its values, never enlarge
// and sharpening, TIFF compression and depth, metadata, the rename pattern
// with its palettes and example, the output names, the output folder, what
// happens to existing files and the folder tree. They are one
// KQExportSettings, the struct ovelin-batch fills from its options, so
// that a run from the window and the command line given the same settings
// write the same files. The sheet forwards each control's change to the
// operation of the same name and shows what this model holds; every change
// is written at once into the data manager (format, quality, resize way and
// sizes, names), which the canvas reads, and into the settings store, so
// that the next start shows it again. Main thread only.
class KQOutputSettings
{
public:
    struct Options
    {
        QLocale locale = QLocale(); // letter case and dates of the output names
    };

    // The format list, in "ExportFormat" order, and the resize ways, in
    // resizeWay order. The titles double as localisation keys.
    static const QStringList &formatTitles();
    static const QStringList &resizeWayTitles();

    // data and settings must outlive this object.
    KQOutputSettings(KQDataManager &data, KQSettings &settings, const Options &options);
    KQOutputSettings(KQDataManager &data, KQSettings &settings);
    ~KQOutputSettings();

    // The start-up sequence, once the sheet has loaded: the stored quality
    // (85 when none), the four palette tokens, the stored format and
    // background, the stored pattern (one name token when none), the stored
    // resize way and sizes (each brought into its field's range), then every
    // other stored setting (the command line's default when none); then it
    // observes "KQExampleTextChange" and "KQExportImageNames".
    void windowDidLoad();

    // Applies the format titled title (one of formatTitles()); another title
    // leaves type and extension as they are and stores format index 0.
    void formatChanged(const QString &title);
    // The quality slider or stepper moved to value (brought into 1 … 100).
    void qualityChanged(int value);
    // The colour transparent photos are laid on in JPEG and BMP outputs, made
    // opaque (an invalid colour gives white): the data manager and the
    // settings store take it.
    void backgroundChanged(const QColor &colour);
    // Applies resize way (0 … 6, another way changes nothing) with the values
    // of its fields, and stores it.
    void resizeWayChanged(unsigned way);
    // A size field's stepper moved to value (brought into the field's range):
    // the field, the data manager and the settings store take it, and the
    // store is written to disk.
    void sizeChanged(KQOutputField field, int value);
    // Text typed into field: its leading integer (0 when none), brought into
    // 1 … 9999 (sizes), 1 … 1000 (percentage) or 1 … 100 (quality), is applied
    // as by the stepper, without writing the store to disk. Returns the text
    // the field shows now.
    QString controlTextDidChange(KQOutputField field, const QString &text);
    // A field lost the focus: a size field posts "KQResizingPhotoView", the
    // quality field nothing.
    void controlTextDidEndEditing(KQOutputField field);

    // The pattern field's new pieces; then textChanged.
    void patternChanged(const KQTokenPieces &pattern);
    // With photos in the list: the example is recomputed and
    // "KQOutputSizeOrNameChanged" posted.
    void textChanged();
    void updateExampleText();
    // Recomputes the data manager's exportNames from the pattern and the photo
    // entries (empty for an empty pattern).
    void exportImageNames();
    // The sheet was re-laid out: resize way and format are applied again.
    void windowChanged();

    // OK posts "KQOpenSavePanel" and sets isSavePhotos; Cancel clears it.
    void clickOK();
    void clickCancel();
    bool isSavePhotos() const { return m_isSavePhotos; }
    void setSavePhotos(bool on) { m_isSavePhotos = on; }

    // The choices beyond format, quality, size and pattern, each stored.
    void neverEnlargeChanged(bool on);
    // Amount and radius are brought into 0.01 … 5 and 0.1 … 10.
    void sharpeningChanged(bool on, double amount, double radius);
    void tiffCompressionChanged(KQTiffCompression compression);
    void sixteenBitChanged(bool on);
    void stripChanged(KQMetadataStrip strip);
    // Keywords are separated by commas; empty texts write nothing.
    void metadataFieldsChanged(const QString &artist, const QString &copyright, const QString &keywords);
    void pngMetadataChanged(bool on);
    void outputFolderChanged(const QString &folder);
    void onExistsChanged(KQOnExists onExists);
    void keepTreeChanged(bool on);
    // "Leave watermarks off photos smaller than W × H": size with both sides
    // positive (each brought to at most 100000) turns it on, any other size off.
    void minimumMarkedSizeChanged(const QSize &size);
    // The command line's defaults (KQExportSettings {}), and the size
    // fields' start values; the output folder stays.
    void resetToDefaults();

    // The settings a run is made with: what the sheet shows.
    const KQExportSettings &exportSettings() const { return m_export; }
    // Why choice does nothing now (KQWhyNot); empty when it does something.
    QString whyNot(KQExportChoice choice) const { return KQWhyNot(choice, m_export); }
    // The sharpening shown when it is off: the last one chosen.
    const KQSharpening &shownSharpening() const { return m_shownSharpening; }
    QString outputFolder() const { return m_outputFolder; }
    // Keywords as the field shows them, "a, b".
    QString keywordsText() const;

    int formatIndex() const { return m_formatIndex; }
    QColor backgroundColor() const { return m_backgroundColor; }
    bool isQualityEnabled() const { return m_isQualityEnabled; }
    unsigned resizeWay() const { return m_resizeWay; }
    // The value field shows (the quality in percent).
    int fieldValue(KQOutputField field) const;
    const KQTokenPieces &pattern() const { return m_pattern; }
    // The palettes' tokens: name, number, "Date Created", "Date Modified".
    const KQTokenPieces &palette() const { return m_palette; }
    QString exampleText() const { return m_exampleText; }

private:
    void setFieldValue(KQOutputField field, int value);
    // The resize rule of the chosen way and fields into m_export; the size
    // label under the canvas follows it at once.
    void applyResizeRule();
    void applyPattern(const KQTokenPieces &pattern);
    void loadStoredChoices();

    KQDataManager &m_data;
    KQSettings &m_settings;
    Options m_options;
    std::unique_ptr<QObject> m_observer;

    std::array<int, 7> m_fieldValues {};
    int m_formatIndex = 0;
    bool m_isQualityEnabled = true;
    QColor m_backgroundColor = Qt::white;
    unsigned m_resizeWay = 0;
    KQExportSettings m_export;
    KQSharpening m_shownSharpening {KQOutputDefaults::sharpenAmount, KQOutputDefaults::sharpenRadius};
    QString m_outputFolder;
    KQTokenPieces m_pattern;
    KQTokenPieces m_palette;
    QString m_exampleText;
    bool m_isSavePhotos = false;
};
