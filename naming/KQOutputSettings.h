#pragma once

#include "naming/KQOutputOptions.h"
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
enum class KQOutputField { Quality, ByWidth, ByHeight, ByPercentage, FitSizeWidth, FitSizeHeight };

// The output settings the output sheet (KQFormatWindowController) shows and
// edits: file format and JPEG quality, resize way and its values, the rename
// pattern with its palettes and example, and the output names. The sheet
// forwards each control's change to the operation of the same name and shows
// what this model holds; every change is written at once into the data
// manager (and format, resize way and sizes into the settings store), which
// the batch run and the canvas read. Main thread only.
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

    // The start-up sequence, once the sheet has loaded: quality 85, the four
    // palette tokens, the stored format and background, the pattern of one
    // name token, the stored resize way and sizes (each brought into its
    // field's range); then
    // it observes "KQExampleTextChange" and "KQExportImageNames".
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
    // Applies resize way (0 … 4, another way changes nothing) with the values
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

    // Metadata, TIFF compression and sample depth of the outputs; the batch
    // run takes them with the job (KQBatchRequest::outputOptions).
    const KQOutputOptions &outputOptions() const { return m_outputOptions; }
    void setOutputOptions(const KQOutputOptions &options) { m_outputOptions = options; }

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

    KQDataManager &m_data;
    KQSettings &m_settings;
    Options m_options;
    std::unique_ptr<QObject> m_observer;

    std::array<int, 6> m_fieldValues {};
    int m_formatIndex = 0;
    bool m_isQualityEnabled = true;
    QColor m_backgroundColor = Qt::white;
    unsigned m_resizeWay = 0;
    KQOutputOptions m_outputOptions;
    KQTokenPieces m_pattern;
    KQTokenPieces m_palette;
    QString m_exampleText;
    bool m_isSavePhotos = false;
};
