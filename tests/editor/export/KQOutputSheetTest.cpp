/*
 * Drives a main window's output sheet with synthetic key, mouse, focus and drop events, then
 * checks the result in the widgets, KQDataManager, KQSettings and the window's labels. Every test
 * starts from a new window built on freshly reset shared state, because the data manager, settings
 * and notification center are reached through process-wide accessors. A test opens the sheet with
 * showSheet(), acts on it and closes it with reject(). Choices are mostly made by stepping through
 * popups with keys, so many steps depend on the entry the step before left selected.
 */
#include "../EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "import/ui/KQImportController.h"
#include "naming/ui/KQFormatWindowController.h"
#include "naming/ui/KQNumberField.h"
#include "naming/ui/KQTokenField.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

class OutputSheetTest : public ::testing::Test
{
protected:
    // The two settings are written after the reset and before the window is built, so the popups
    // start at index 0. Tests count their Down presses from there.
    void SetUp() override
    {
        resetSharedState();
        KQSettings::shared().setValue(KQSettingKeys::ExportFormat, 0);
        KQSettings::shared().setValue(KQSettingKeys::ResizeStyle, 0);
        window = std::make_unique<KQMainWindowController>();
        window->resize(1024, 700);
        window->show();
        // A fatal failure here makes gtest skip the test body, so no test runs with a null sheet;
        // TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        sheet = window->formatSheet();
    }
    void TearDown() override
    {
        // The window goes first, so that it is not alive while the state it works on is reset.
        window.reset();
        resetSharedState();
    }

    // Types text into a field that was emptied first, as a person would.
    void type(KQOutputField which, const QString &text)
    {
        QLineEdit *edit = sheet->field(which)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text); // over the selection
    }

    // The focus moves elsewhere (offscreen, the sheet need not be the active window).
    static void leave(QWidget *widget)
    {
        // Only the widget's focus-out handling runs; Qt's idea of the focus widget does not
        // change. sendEvent delivers before it returns and takes no ownership, so an event on the
        // stack is enough.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(widget, &out);
    }

    // Returns how often the named notification arrives while action runs. The counter is read as
    // soon as action returns, so a post delivered later from the event loop would not be counted.
    int posts(const char *name, const std::function<void()> &action)
    {
        int count = 0;
        QObject context;
        KQNotificationCenter::defaultCenter().addObserver(name, &context, [&](const QVariant &) { ++count; });
        action();
        return count;
    }

    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
    // Taken from window in SetUp and not deleted here; use it only while window exists.
    KQFormatWindowController *sheet = nullptr;
};

} // namespace

// Checks each limit in three places: the text left in the field, the value in the data manager
// and, for quality, the slider. The field is never left between typing and checking, so the
// clamping has to happen during the typing.
TEST_F(OutputSheetTest, typedValuesAreClampedAsTheyAreTypedAndReachTheDataManager)
{
    sheet->showSheet();
    KQDataManager &data = KQDataManager::dataManager();
    struct Case
    {
        // Index used for both the resize popup and the stacked panel, which must stay in step.
        unsigned way;
        KQOutputField field;
        const char *typed;
        const char *shown;
        // A callable rather than a value, so the data manager is read after the typing and not
        // when the table is built.
        std::function<double()> stored;
        double expected;
    };
    // Widths are held to 1 to 9999, and text without a digit ends as 1. Quality is shown in
    // percent but stored as a fraction: typing 150 shows 100 and stores 1.0. That row comes last
    // because the slider check after the loop relies on it.
    const Case cases[] = {
        {1, KQOutputField::ByWidth, "12a", "12", [&] { return data.outputWidth(); }, 12},
        {1, KQOutputField::ByWidth, "0", "1", [&] { return data.outputWidth(); }, 1},
        {1, KQOutputField::ByWidth, "123456", "9999", [&] { return data.outputWidth(); }, 9999},
        {2, KQOutputField::ByHeight, "x", "1", [&] { return data.outputHeight(); }, 1},
        {3, KQOutputField::ByPercentage, "1500", "1000", [&] { return data.percentage(); }, 1000},
        {4, KQOutputField::FitSizeHeight, "640", "640", [&] { return data.outputHeight(); }, 640},
        {0, KQOutputField::Quality, "150", "100", [&] { return data.quality(); }, 1.0},
    };
    for (const Case &c : cases) {
        sheet->resizeWayPopup()->setFocus();
        sheet->resizeWayPopup()->setCurrentIndex(int(c.way));
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the signal is sent by hand.
        emit sheet->resizeWayPopup()->activated(int(c.way));
        EXPECT_EQ(sheet->subPanels()->currentIndex(), int(c.way));
        type(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(sheet->field(c.field)->lineEdit()->text().toStdString(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(c.stored(), c.expected) << c.typed;
    }
    EXPECT_EQ(sheet->qualitySlider()->value(), 100);
    // The stepper never goes below 1.
    type(KQOutputField::ByWidth, "1");
    QTest::keyClick(sheet->field(KQOutputField::ByWidth)->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(sheet->field(KQOutputField::ByWidth)->lineEdit()->text().toStdString(), "1");
    sheet->reject();
}

// Walks the format popup from its first entry to PNG and then BMP, then compares a size field with
// the quality field by counting the ResizingPhotoView posts each one causes.
TEST_F(OutputSheetTest, theFormatDecidesQualityAndBackgroundAndOnlySizeFieldsReLayTheCanvas)
{
    sheet->showSheet();
    QComboBox *format = sheet->formatPopup();
    format->setFocus();
    QTest::keyClick(format, Qt::Key_Down); // PNG
    KQDataManager &data = KQDataManager::dataManager();
    EXPECT_EQ(data.exportFormat().toStdString(), "png");
    EXPECT_FALSE(sheet->qualitySlider()->isEnabled());
    EXPECT_FALSE(sheet->backgroundButton()->isEnabled()); // PNG keeps transparency, and says so
    EXPECT_FALSE(sheet->backgroundButton()->toolTip().isEmpty());
    EXPECT_EQ(KQSettings::shared().intValue(KQSettingKeys::ExportFormat), 1);
    QTest::keyClick(format, Qt::Key_Down); // BMP has no alpha: a background to choose
    EXPECT_TRUE(sheet->backgroundButton()->isEnabled());
    EXPECT_TRUE(sheet->backgroundButton()->toolTip().isEmpty());
    // The alpha of 40 is dropped and the stored color is opaque. The button shows the channels in
    // hex: 10, 20, 30 becomes #0a141e.
    sheet->chooseBackground(QColor(10, 20, 30, 40));
    EXPECT_EQ(data.backgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(sheet->backgroundButton()->text().toStdString(), "#0a141e");

    QComboBox *way = sheet->resizeWayPopup();
    way->setFocus();
    QTest::keyClick(way, Qt::Key_Down); // By Width
    ASSERT_EQ(sheet->subPanels()->currentIndex(), 1);
    QLineEdit *width = sheet->field(KQOutputField::ByWidth)->lineEdit();
    // Typing and leaving are counted together: the pair must give exactly one post, so leaving
    // must not repeat what typing already announced, or the other way round.
    EXPECT_EQ(posts(KQNotification::ResizingPhotoView,
                  [&] {
                      width->setFocus();
                      QTest::keyClicks(width, "7");
                      leave(width);
                  }),
        1);
    QLineEdit *quality = sheet->field(KQOutputField::Quality)->lineEdit();
    // Enabled by hand so the key reaches the field whatever the format allows. A disabled widget
    // ignores typing, and the expected count of 0 would then prove nothing.
    quality->setEnabled(true);
    EXPECT_EQ(posts(KQNotification::ResizingPhotoView,
                  [&] {
                      quality->setFocus();
                      QTest::keyClicks(quality, "5");
                      leave(quality);
                  }),
        0);
    sheet->reject();
}

// Builds name, underscore and number in the pattern field by typing and dropping, and follows each
// change to both the example and the main window's label.
TEST_F(OutputSheetTest, thePatternMadeFromThePalettesNamesTheExampleAndTheOutputNameLabel)
{
    importPhotos(*window, {writePhoto(folder.path(), "holiday.jpg", {400, 300})});
    // The label has its name before the sheet was ever shown.
    EXPECT_EQ(window->outputNameLabel()->text().toStdString(), "Output Name : holiday.jpg");

    sheet->showSheet();
    KQTokenField *pattern = sheet->patternField();
    pattern->setFocus();
    QTest::keyClick(pattern, Qt::Key_End);
    QTest::keyClicks(pattern, "_");
    KQTokenField *numbers = sheet->paletteField(1);
    const KQTokenPtr number = numbers->model().tokenAt(0);
    ASSERT_TRUE(number);
    // Four pixels inside the right edge at half height, so the number lands behind the underscore
    // typed just before.
    const QPoint end(pattern->width() - 4, pattern->height() / 2);
    QMimeData *dragged = KQTokenField::dragData(number, numbers, 0);
    QDropEvent drop(end, Qt::CopyAction, dragged, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(end, Qt::CopyAction, dragged, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, as in a real drag. Neither event owns the mime data, so it is
    // deleted only after both have been handled.
    QCoreApplication::sendEvent(pattern, &enter);
    QCoreApplication::sendEvent(pattern, &drop);
    delete dragged;
    // The example uses the word Name in place of a photo's name, while the window label uses the
    // imported file's own name and extension.
    EXPECT_EQ(sheet->exampleLabel()->text().toStdString(), "Name_1");
    EXPECT_EQ(window->outputNameLabel()->text().toStdString(), "Output Name : holiday_1.jpg");

    // The number's option, chosen in the pattern, shows in the example.
    QMenu *menu = pattern->openOptionMenu(pattern->model().size() - 1);
    ASSERT_TRUE(menu);
    menu->actions().at(2)->trigger(); // "000"
    EXPECT_EQ(sheet->exampleLabel()->text().toStdString(), "Name_001");
    EXPECT_EQ(window->outputNameLabel()->text().toStdString(), "Output Name : holiday_001.jpg");
    sheet->reject();
}

// The photo is 3000 x 2000, a ratio of 3:2. Width 900 gives 900 * 2 / 3 = 600 for the height, and
// height 500 gives 500 * 3 / 2 = 750 for the width.
TEST_F(OutputSheetTest, theSizeLabelFollowsTheResizeRuleAsItIsChosenOrTyped)
{
    importPhotos(*window, {writePhoto(folder.path(), "a.jpg", {3000, 2000})});
    sheet->showSheet();
    QLabel *label = window->outputSizeLabel();
    QComboBox *way = sheet->resizeWayPopup();
    way->setFocus();
    QTest::keyClick(way, Qt::Key_Down); // By Width
    type(KQOutputField::ByWidth, "900"); // no need to leave the field
    EXPECT_TRUE(label->text().endsWith("900 x 600 pixel")) << label->text().toStdString();
    way->setFocus();
    QTest::keyClick(way, Qt::Key_Down); // By Height
    type(KQOutputField::ByHeight, "500");
    EXPECT_TRUE(label->text().endsWith("750 x 500 pixel")) << label->text().toStdString();
    way->setFocus();
    // Nothing is typed this time: the 900 entered earlier must have been kept and applied again.
    QTest::keyClick(way, Qt::Key_Up); // By Width again: the label follows at once
    EXPECT_TRUE(label->text().endsWith("900 x 600 pixel")) << label->text().toStdString();

    way->setFocus();
    // Steps by visible text rather than by index; the entry has to lie below the current one for
    // the loop to end.
    while (way->currentText() != u"Long Edge")
        QTest::keyClick(way, Qt::Key_Down);
    // 6000 doubles the long edge of 3000, so the result is 6000 x 4000 until the box against
    // enlarging brings it back to the photo's own size.
    type(KQOutputField::EdgeLength, "6000");
    EXPECT_TRUE(label->text().endsWith("6000 x 4000 pixel")) << label->text().toStdString();
    QTest::mouseClick(sheet->neverEnlargeBox(), Qt::LeftButton);
    EXPECT_TRUE(label->text().endsWith("3000 x 2000 pixel")) << label->text().toStdString();
    sheet->reject();
}

// Ties two things together for each pair of format and control: whether the control is enabled,
// and whether its tooltip is empty. A disabled control must carry a tooltip, an enabled one must
// not.
TEST_F(OutputSheetTest, aChoiceTheFormatCannotTakeIsDisabledAndSaysWhy)
{
    sheet->showSheet();
    QComboBox *format = sheet->formatPopup();
    format->setFocus();
    struct Case
    {
        const char *format;
        QWidget *widget;
        bool isEnabled;
    };
    const Case cases[] = {
        {"JPG", sheet->sixteenBitBox(), false},
        {"JPG", sheet->tiffCompressionPopup(), false},
        {"PNG", sheet->sixteenBitBox(), true},
        {"PNG", sheet->pngMetadataBox(), true},
        {"TIFF", sheet->tiffCompressionPopup(), true},
        {"TIFF", sheet->pngMetadataBox(), false},
        {"BMP", sheet->copyrightField(), false},
        {"AVIF", sheet->qualitySlider(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // At the last entry Home jumps back to the first, so a row may name a format above or
        // below the current one.
        while (format->currentText() != QLatin1String(c.format))
            QTest::keyClick(
                format, format->currentIndex() + 1 < format->count() ? Qt::Key_Down : Qt::Key_Home);
        EXPECT_EQ(c.widget->isEnabled(), c.isEnabled);
        EXPECT_EQ(c.widget->toolTip().isEmpty(), c.isEnabled) << c.widget->toolTip().toStdString();
    }
    // JPEG compression holds no 16 bits.
    while (format->currentText() != u"TIFF")
        QTest::keyClick(format, Qt::Key_Up);
    QComboBox *compression = sheet->tiffCompressionPopup();
    compression->setFocus();
    // Bit depth depends on two choices: TIFF alone allows the 16-bit box, as PNG does, but TIFF
    // with jpeg compression turns it off.
    while (compression->currentText() != u"jpeg")
        QTest::keyClick(compression, Qt::Key_Down);
    EXPECT_FALSE(sheet->sixteenBitBox()->isEnabled());
    sheet->reject();
}

// The preview text is checked after each change with the sheet still open: first the photo's size,
// then the clash with an existing file, then the enlargement.
TEST_F(OutputSheetTest, theSheetShowsWhatTheRunWillDoBeforeIt)
{
    importPhotos(*window, {writePhoto(folder.path(), "a.jpg", {3000, 2000})});
    ASSERT_TRUE(QDir().mkpath(folder.filePath("out")));
    // An empty file is enough, since only the existence of a file with the output's name matters
    // here.
    QFile there(folder.filePath("out/a.jpg"));
    ASSERT_TRUE(there.open(QIODevice::WriteOnly));
    there.close();
    sheet->showSheet();
    EXPECT_TRUE(sheet->previewLabel()->text().startsWith("a.jpg · 3000 × 2000"))
        << sheet->previewLabel()->text().toStdString();
    QLineEdit *out = sheet->outputFolderField();
    out->setFocus();
    QTest::keyClicks(out, folder.filePath("out"));
    EXPECT_TRUE(sheet->previewLabel()->text().contains("1 of the 1 output files exist"))
        << sheet->previewLabel()->text().toStdString();
    QComboBox *way = sheet->resizeWayPopup();
    way->setFocus();
    while (way->currentText() != u"Long Edge")
        QTest::keyClick(way, Qt::Key_Down);
    // 4000 is longer than the photo's long edge of 3000, so this one photo counts as enlarged.
    type(KQOutputField::EdgeLength, "4000");
    EXPECT_TRUE(sheet->previewLabel()->text().contains("1 photo will be enlarged"))
        << sheet->previewLabel()->text().toStdString();
    sheet->reject();
}

// A photo imported as a single file leaves the box disabled with a tooltip; importing a directory
// enables it.
TEST_F(OutputSheetTest, theFolderTreeIsOfferedOncePhotosComeFromAFolder)
{
    importPhotos(*window, {writePhoto(folder.path(), "alone.jpg", {300, 200})});
    sheet->showSheet();
    EXPECT_FALSE(sheet->keepTreeBox()->isEnabled());
    EXPECT_FALSE(sheet->keepTreeBox()->toolTip().isEmpty());
    sheet->reject();

    ASSERT_TRUE(QDir().mkpath(folder.filePath("shoot/day1")));
    writePhoto(folder.filePath("shoot/day1"), "b.jpg", {300, 200});
    window->importController()->importPaths({folder.filePath("shoot")});
    // The import finishes while the event loop runs, so the test waits up to 20 seconds. The
    // expected 2 is alone.jpg from before plus b.jpg found in the subfolder.
    ASSERT_TRUE(QTest::qWaitFor([] { return KQDataManager::dataManager().photoCount() == 2; }, 20000));
    // The sheet was closed during the second import and is opened again before its box is checked.
    sheet->showSheet();
    EXPECT_TRUE(sheet->keepTreeBox()->isEnabled());
    EXPECT_TRUE(sheet->keepTreeBox()->toolTip().isEmpty());
    sheet->reject();
}

// Follows the size through the box, the two number fields, the export settings and the stored
// text.
TEST_F(OutputSheetTest, theMinimumSizeForWatermarksIsOffUntilTickedAndKeptInTheStore)
{
    sheet->showSheet();
    EXPECT_FALSE(sheet->minimumSizeBox()->isChecked());
    EXPECT_FALSE(sheet->minimumWidthField()->isEnabled());
    QTest::mouseClick(sheet->minimumSizeBox(), Qt::LeftButton);
    EXPECT_TRUE(sheet->minimumWidthField()->isEnabled());
    // Ticking the box alone makes 320 x 240 take effect, before a number is entered.
    EXPECT_EQ(sheet->outputSettings().exportSettings().outputOptions.minimumMarkedSize, QSize(320, 240));
    sheet->minimumHeightField()->setValue(300);
    EXPECT_EQ(sheet->outputSettings().exportSettings().outputOptions.minimumMarkedSize, QSize(320, 300));
    // The store holds width and height as one text joined by an x, and it is updated as soon as
    // the height changes.
    EXPECT_EQ(KQSettings::shared().value(QLatin1String(KQSettingKeys::MinimumMarkedSize.key)).toString(),
        "320x300");

    QTest::mouseClick(sheet->minimumSizeBox(), Qt::LeftButton);
    // Unticking empties both the exported size and the stored text, while the number fields keep
    // their values.
    EXPECT_TRUE(sheet->outputSettings().exportSettings().outputOptions.minimumMarkedSize.isEmpty());
    EXPECT_EQ(KQSettings::shared().value(QLatin1String(KQSettingKeys::MinimumMarkedSize.key)).toString(), "");
    EXPECT_EQ(sheet->minimumHeightField()->value(), 300) << "the numbers stay for the next time";
    sheet->reject();
}
