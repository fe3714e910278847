#pragma once

#include "naming/KQOutputSettings.h"

#include <QDialog>

#include <array>

class KQNumberField;
class KQTokenField;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;

// The output sheet: format and JPEG quality, the background of formats
// without transparency, the resize way with the sub-panel of its values, and
// the rename pattern with its four palettes and the example name. A view
// over KQOutputSettings, which holds every value and writes it into the data
// manager and the settings store; the sheet forwards each change and shows
// what the model holds. Created once with the main window, so that the
// output names answer "KQExportImageNames" from the start.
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
    KQTokenField *patternField() const { return m_pattern; }
    KQTokenField *paletteField(int index) const { return m_palettes.at(index); }
    QLabel *exampleLabel() const { return m_example; }
    QPushButton *okButton() const { return m_ok; }

    // A typed colour chooser stand-in for tests and for the button.
    void chooseBackground(const QColor &colour);

protected:
    void done(int result) override;

private:
    void buildFormat(class QFormLayout *form);
    void buildResize(QFormLayout *form);
    void buildPattern(QFormLayout *form);
    void connectField(KQOutputField which);
    // Every control shows what the model holds.
    void showSettings();
    void showExample();

    KQOutputSettings m_settings;
    QFormLayout *m_form = nullptr;
    QComboBox *m_format = nullptr;
    QSlider *m_qualitySlider = nullptr;
    QLabel *m_qualityTitle = nullptr;
    std::array<KQNumberField *, 6> m_fields {};
    QLabel *m_backgroundTitle = nullptr;
    QPushButton *m_background = nullptr;
    QComboBox *m_resizeWay = nullptr;
    QStackedWidget *m_subPanels = nullptr;
    KQTokenField *m_pattern = nullptr;
    QList<KQTokenField *> m_palettes;
    QLabel *m_example = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_isShowing = false;
};
