// A whole batch run from the window, driven as a person would with QTest
// events on the real widgets of a real X server (run under xvfb-run; skipped
// elsewhere). Screenshots of every sheet go to OVELIN_SCREENSHOTS when set.
#include "../EditorTestSupport.h"
#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "app/KQPreferencesWindowController.h"
#include "batch/KQRunManifest.h"
#include "batch/ui/KQBatchRunController.h"
#include "batch/ui/KQBatchSummarySheet.h"
#include "batch/ui/KQProgressBarWindowController.h"
#include "batch/ui/KQSaveInfoWindowController.h"
#include "core/KQDataManager.h"
#include "editor/KQEditController.h"
#include "inspector/KQColorStyleSection.h"
#include "inspector/KQColorWell.h"
#include "inspector/KQEffectsSection.h"
#include "inspector/KQFieldListPopup.h"
#include "inspector/KQFontSection.h"
#include "inspector/KQOverlaysViewController.h"
#include "inspector/KQPositionSection.h"
#include "inspector/KQStrokeSection.h"
#include "inspector/KQTextContentSection.h"
#include "inspector/KQValueControl.h"
#include "inspector/KQWaterMarkPositionButton.h"
#include "naming/ui/KQFormatWindowController.h"
#include "naming/ui/KQNumberField.h"
#include "naming/ui/KQTokenField.h"
#include "platform/KQLocalized.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQAlert.h"
#include "text/KQText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Given both to the window and to ovelin-batch as --profile; the comparisons hold only while both
// sides use the same one.
constexpr char profile[] = "Text/Classic Copyright";

// A missing file and an empty one both give an empty array, so callers check that the expected
// bytes are not empty before they compare.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the alerts that appear over widget while it runs.
class AlertWatch
{
public:
    // Looks for message boxes every 5 ms in place of a presenter, so the real boxes still appear
    // and can be clicked. It sees only what is up while the event loop turns, and the watched
    // widget must outlive it.
    explicit AlertWatch(QWidget *over)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, over] {
            QMessageBox *box = nullptr;
            for (QMessageBox *candidate : over->findChildren<QMessageBox *>()) {
                if (candidate->isVisible())
                    box = candidate;
            }
            // A box that stays up over many ticks is counted once. When it goes, m_shown becomes
            // null, so the same box shown again counts as a new alert.
            if (box && box != m_shown)
                m_titles << box->text();
            m_shown = box;
        });
        m_timer.start(5);
    }
    QStringList titles() const { return m_titles; }

private:
    QTimer m_timer;
    // Becomes null when the box is deleted, so a new box at the same address is not taken for the
    // old one.
    QPointer<QMessageBox> m_shown;
    QStringList m_titles;
};

// Every file below folder but the run's manifest, by relative path.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    // A map keeps its keys sorted, so the key lists of two folders can be compared directly,
    // whatever order the iterator found the files in.
    QMap<QString, QByteArray> files;
    // Subfolders are included because one case writes a tree, and hidden files so that an
    // unexpected one shows up in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == KQRunManifest::FileName)
            continue;
        QFile file(path);
        // A file that cannot be read is left out and so shows up as a missing name.
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Runs ovelin-batch to its end and returns an empty string on success, otherwise what the program
// printed, so that a failed comparison shows its message.
QString runBatch(const QStringList &arguments)
{
    QProcess batch;
    // Joins the error output to the standard output, so that one readAll() returns both.
    batch.setProcessChannelMode(QProcess::MergedChannels);
    batch.start(QStringLiteral(OVELIN_BATCH_PROGRAM), arguments);
    if (!batch.waitForFinished(120000))
        return QStringLiteral("ovelin-batch did not finish");
    return batch.exitCode() == 0 ? QString() : QString::fromLocal8Bit(batch.readAll());
}

// The photo at path painted over in colour, its size and metadata kept (the
// window knows both from the import).
void repaint(const QString &path, Qt::GlobalColor colour)
{
    const QString original = path + ".orig";
    // QFile::copy does not overwrite, so a copy left from an earlier call would make the next one
    // fail.
    QFile::remove(original);
    ASSERT_TRUE(QFile::copy(path, original));
    QImage photo(path);
    photo.fill(colour);
    // Saving writes a new JPEG without the original's tags; exiftool then brings them back from
    // the copy.
    ASSERT_TRUE(photo.save(path, "JPEG", 90));
    EXPECT_EQ(QProcess::execute(
                  "exiftool", {"-q", "-overwrite_original", "-tagsFromFile", original, "-all:all", path}),
        0);
    // The copy lies in the photo folder itself and must be gone before the next run reads that
    // folder.
    QFile::remove(original);
}

// Runs the window's run into folder with the sheet's settings, as its
// folder chooser would start it, and closes the summary if one shows.
void runWindow(KQMainWindowController &window, const QString &folder)
{
    // Succeeds for a folder that is already there too, which lets a case run twice into the same
    // one. A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QDir().mkpath(folder));
    KQBatchRunController *run = window.batchRun();
    run->start(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }, 120000));
    // Null when the run has nothing to tell. The save information sheet is not handled here, so
    // callers turn it off in the settings first.
    if (KQBatchSummarySheet *summary = run->summarySheet())
        summary->accept();
}

// Starts each test with fixed export settings and with the real alerts, and skips it where Qt does
// not run on X.
class ExportUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves out the test body, but TearDown still runs.
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs a real X server (run under xvfb-run)";
        resetSharedState();
        // With no presenter set, questions come up as real message boxes, which the tests find and
        // click.
        KQAlert::setPresenter({});
        KQSettings::shared().setValue(KQSettingKeys::ShowSaveInfo, true);
        KQSettings::shared().setValue(KQSettingKeys::ExportFormat, 0);
        KQSettings::shared().setValue(KQSettingKeys::ResizeStyle, 0);
        // The environment passes on to child processes, so the window here and the ovelin-batch it
        // is compared with read the same resources.
        qputenv("OVELIN_RESOURCES", OVELIN_RESOURCES_DIR);
    }
    void TearDown() override { resetSharedState(); }

    // File ▸ Export…, PNG, "By Width" 1200, OK, then the folder typed into the chooser.
    void exportInto(KQMainWindowController &window, const QString &folder, const QString &shot)
    {
        // Returns when the chooser has closed, not when the run has ended, so the caller waits for
        // the sheet or question it expects next. The folder must exist beforehand.
        window.menus().exportPhotos->trigger();
        KQFormatWindowController *sheet = window.formatSheet();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        ASSERT_TRUE(chooseWithArrowKeys(sheet->formatPopup(), "PNG"));
        ASSERT_TRUE(chooseWithArrowKeys(sheet->resizeWayPopup(), "By Width"));
        QLineEdit *width = sheet->field(KQOutputField::ByWidth)->lineEdit();
        QTest::mouseDClick(width, Qt::LeftButton);
        // Selects everything, whatever the double click took, so that the typed number replaces
        // the old one and is not added to it.
        width->selectAll();
        QTest::keyClicks(width, "1200");
        EXPECT_EQ(width->text(), "1200");
        screenshot(shot + "-output-sheet");
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);

        QFileDialog *chooser = nullptr;
        // The chooser may not exist yet when the sheet closes; the assignment inside the condition
        // keeps asking for it, and && guards the null.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (chooser = window.batchRun()->folderChooser()) && chooser->isVisible(); }));
        // The person goes to the folder that holds the output folder, waits
        // for its list, and types its name. The chooser lists folders in the
        // background; a name typed before the list arrives may be replaced by
        // the selection the list brings, and the run would go elsewhere.
        const QFileInfo target(folder);
        chooser->setDirectory(target.absolutePath());
        auto *listing = chooser->findChild<QFileSystemModel *>();
        ASSERT_TRUE(listing);
        // Three things must hold: the model shows the parent folder, it has nothing more to fetch,
        // and the target is in its list. The last can never come true for a folder that does not
        // exist.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QModelIndex parent = listing->index(target.absolutePath());
                return listing->rootPath() == target.absolutePath() && !listing->canFetchMore(parent)
                    && listing->index(target.absoluteFilePath()).isValid();
            },
            20000));
        // The object name of the name field in Qt's own file dialog; a native dialog has no such
        // child.
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, target.fileName());
        // The run goes into the chooser's first answer.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return chooser->selectedFiles().value(0) == target.absoluteFilePath();
        })) << chooser->selectedFiles().join(", ").toStdString();
        screenshot(shot + "-folder-chooser");
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser->isVisible(); }));
    }
};

} // namespace

TEST_F(ExportUnderX, twoRunsIntoOneFolderAskOnceAndWriteWhatTheBatchProgramWrites)
{
    QTemporaryDir work;
    // A landscape, a portrait and a wide photo. At a width of 1200, harbour.jpg (1600) and
    // field.jpg (2000) must shrink, while tower.jpg (900) is narrower than that.
    const QStringList photos = {writePhoto(work.path(), "harbour.jpg", {1600, 1200}),
        writePhoto(work.path(), "tower.jpg", {900, 1600}),
        writePhoto(work.path(), "field.jpg", {2000, 1000})};
    const QString out = work.filePath("out");
    // Made before the first export, because exportInto waits until the chooser lists it.
    ASSERT_TRUE(QDir().mkpath(out));

    KQAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    KQMainWindowController &window = *delegate.window();
    window.resize(1024, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QString error;
    ASSERT_TRUE(delegate.openPhotos(photos, profile, &error)) << error.toStdString();
    // The photos may arrive after openPhotos has returned, so the count is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return KQDataManager::dataManager().photoCount() == 3; }, 20000));
    QTest::qWait(500);
    screenshot("1-window-small");

    // The first run: a new folder, nothing asked, the save information sheet at the end.
    exportInto(window, out, "2-first");
    KQSaveInfoWindowController *saved = window.batchRun()->saveInfoSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved->isVisible(); }, 20000));
    screenshot("3-save-info");
    QTest::mouseClick(saved->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved->isVisible(); }));
    // Without QDir::Hidden the run's own record, whose name begins with a dot, is not listed.
    const QStringList first = QDir(out).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(first, QStringList({"field.png", "harbour.png", "tower.png"}));
    // The editor's run keeps the record a re-run of the batch program reads.
    const QJsonArray records = QJsonDocument::fromJson(contents(QDir(out).filePath(".ovelin-run.json")))
                                   .object()
                                   .value("records")
                                   .toArray();
    // Must stop the test here, since the records are indexed just below.
    ASSERT_EQ(records.size(), 3);
    // The first record belongs to the first photo opened, not to the first by name, which would be
    // field.jpg.
    EXPECT_EQ(records[0].toObject().value("source").toString(), "harbour.jpg");
    EXPECT_EQ(records[0].toObject().value("output").toString(), "harbour.png");

    // The second run into the same folder, in a large window: asked once, Rename gives _001 names.
    window.resize(
        QGuiApplication::primaryScreen()->availableSize() - QSize(40, 60)); // no window manager to maximise
    QTest::qWait(300);
    screenshot("4-window-large");
    // Set up before the second run starts, so that it sees every question of that run that stays
    // up for more than a tick.
    AlertWatch watch(window.batchRun()->progressSheet());
    exportInto(window, out, "5-second");
    QMessageBox *question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (question = window.batchRun()->progressSheet()->findChild<QMessageBox *>())
                && question->isVisible();
        },
        20000));
    screenshot("6-name-repetition");
    QAbstractButton *rename = nullptr;
    // The button is found by its title, so the test does not depend on the order in which the
    // platform lays buttons out.
    for (QAbstractButton *button : question->buttons()) {
        if (button->text() == KQLocalized::text("Rename"))
            rename = button;
    }
    ASSERT_TRUE(rename);
    QTest::mouseClick(rename, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved->isVisible(); }, 20000));
    screenshot("7-save-info-large");
    QTest::mouseClick(saved->closeButton(), Qt::LeftButton);
    // Three outputs clash but one title is recorded: the answer given for the first name holds for
    // the rest of the run.
    EXPECT_EQ(watch.titles(), QStringList {KQLocalized::text("NameRepetitionTitle")});
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
        QStringList(
            {"field.png", "field_001.png", "harbour.png", "harbour_001.png", "tower.png", "tower_001.png"}));

    // The batch program, given the same photos, profile and settings, writes the same bytes.
    const QString cliOut = work.filePath("cli");
    QProcess batch;
    batch.setProcessChannelMode(QProcess::MergedChannels);
    // The same choices as made in the sheet: PNG and a width of 1200. The folder is a new one, so
    // no name clashes and the outputs keep their plain names.
    batch.start(QStringLiteral(OVELIN_BATCH_PROGRAM),
        QStringList {"--profile", profile, "--format", "png", "--resize", "width:1200", "--out", cliOut}
            + photos);
    ASSERT_TRUE(batch.waitForFinished(60000));
    ASSERT_EQ(batch.exitCode(), 0) << batch.readAll().toStdString();
    for (const QString &name : first) {
        const QByteArray expected = contents(QDir(cliOut).filePath(name));
        // Two unreadable files would compare as equal, so an empty result stops the test first.
        ASSERT_FALSE(expected.isEmpty()) << name.toStdString();
        EXPECT_TRUE(contents(QDir(out).filePath(name)) == expected) << name.toStdString();
        // For "field.png" the base name is "field", so its renamed twin is "field_001.png". The
        // second run must have written the same bytes under the new name.
        EXPECT_TRUE(contents(QDir(out).filePath(QFileInfo(name).completeBaseName() + "_001.png")) == expected)
            << name.toStdString();
    }

    // A third run after a photo's file was deleted: both questions, then the summary tells which was left
    // out.
    ASSERT_TRUE(QFile::remove(photos[2]));
    exportInto(window, out, "8-third");
    // The gone field.jpg is asked about once and left out; the existing
    // harbour.png is asked about once and, with Replace, it and tower.png are
    // replaced. The two come in photo order, each in its own box; anything
    // else asked (a stop of the run, say) fails the test by its text.
    const QHash<QString, QString> choiceFor
        = {{KQLocalized::text("NameRepetitionTitle"), KQLocalized::text("Replace")},
            {KQLocalized::text("No Picture Title"), KQLocalized::text("OK")}};
    QStringList asked;
    // The text of the box answered last, which tells a lingering box from a new one.
    QString answered;
    const auto summaryShown
        = [&] { return window.batchRun()->summarySheet() && window.batchRun()->summarySheet()->isVisible(); };
    // Takes one question per turn and at most two. If the summary comes early the loop ends, and
    // the comparison of the questions below fails.
    while (asked.size() < 2) {
        QPointer<QMessageBox> box;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // An answered box may linger hidden beside the next one.
                for (QMessageBox *shown : window.batchRun()->progressSheet()->findChildren<QMessageBox *>()) {
                    if (shown->isVisible() && shown->text() != answered)
                        box = shown;
                }
                return !box.isNull() || summaryShown();
            },
            20000));
        if (!box)
            break;
        // Copied before the click, because the box may be deleted once it has been answered.
        const QString text = box->text();
        asked << text;
        ASSERT_TRUE(choiceFor.contains(text)) << "asked: " << text.toStdString();
        QAbstractButton *choice = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == choiceFor.value(text))
                choice = button;
        }
        ASSERT_TRUE(choice) << text.toStdString();
        screenshot(QStringLiteral("9-question-%1").arg(asked.size()));
        QTest::mouseClick(choice, Qt::LeftButton);
        // Done with this box when it is deleted, hidden or showing another text; any of the three
        // can follow an answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box || !box->isVisible() || box->text() != text; }, 20000));
        answered = text;
    }
    // A QHash gives its keys in no fixed order, so both lists are sorted before they are compared.
    std::sort(asked.begin(), asked.end());
    QStringList expected = choiceFor.keys();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(asked, expected);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.batchRun()->summarySheet() && window.batchRun()->summarySheet()->isVisible(); },
        20000));
    EXPECT_TRUE(window.batchRun()->summarySheet()->detailsText().contains("field.jpg"));
    QStringList replaced;
    for (const KQBatchPhotoResult &result : window.batchRun()->lastSummary().results) {
        if (result.outcome == KQBatchPhotoResult::Outcome::Written)
            replaced << QFileInfo(result.outputPath).fileName();
    }
    replaced.sort();
    // The plain names, not numbered ones, show that Replace was followed, and that it held for
    // tower.png without a second question.
    EXPECT_EQ(replaced, QStringList({"harbour.png", "tower.png"}));
    screenshot("10-summary");
    window.batchRun()->summarySheet()->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved->isVisible(); }));
    QTest::mouseClick(saved->closeButton(), Qt::LeftButton);

    window.menus().preferences->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.preferences()->isVisible(); }));
    screenshot("11-preferences");
    window.preferences()->hide();
}

// A text made and styled in the properties panel (a field, a font face, a
// colour, a stroke, a shadow, placed by the position grid) exports to the
// very pixels the batch program draws for the same settings.
TEST_F(ExportUnderX, aTextStyledInThePanelExportsWhatTheBatchProgramDrawsForItsSettings)
{
    QTemporaryDir work;
    const QStringList photos = {writePhoto(work.path(), "harbour.jpg", {1600, 1200}),
        writePhoto(work.path(), "tower.jpg", {900, 1600})};
    const QString out = work.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    forgetSession(); // the editor starts with no layout of its own
    KQAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    KQMainWindowController &window = *delegate.window();
    window.resize(1280, 860);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QString error;
    // Opened without a profile, so the only watermark is the text made below.
    ASSERT_TRUE(delegate.openPhotos(photos, {}, &error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return KQDataManager::dataManager().photoCount() == 2; }, 20000));
    QTest::qWait(300);

    window.menus().newText->trigger();
    ASSERT_EQ(window.editController()->selection().size(), 1);
    // Null if the new overlay is not a text. The shared pointer also keeps the object alive while
    // the panel changes it.
    const auto text = std::dynamic_pointer_cast<KQText>(window.editController()->selection().first());
    ASSERT_TRUE(text);
    KQOverlaysViewController *panel = window.inspector();

    // "Shot " and the counter field.
    auto *content = panel->section<KQTextContentSection>();
    KQTokenField *box = content->textBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    // Stops as soon as the box is empty; the limit of 100 keeps a box that ignores the key from
    // holding the test forever.
    for (int i = 0; i < 100 && !box->pieces().isEmpty(); ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    ASSERT_TRUE(box->pieces().isEmpty()) << "100 backspaces left the text box with something in it";
    QTest::keyClicks(box, "Shot ");
    QTest::mouseClick(content->fieldButton(), Qt::LeftButton);
    QListWidget *fields = content->fieldList()->list();
    QListWidgetItem *counter = fields->findItems("Counter", Qt::MatchExactly).value(0);
    ASSERT_TRUE(counter);
    // A list takes its clicks on the viewport, and visualItemRect gives the place in the
    // viewport's coordinates.
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(counter).center());
    ASSERT_TRUE(text->textStorage().string().startsWith("Shot ")); // the number of the photo shown
    // Two pieces, the typed "Shot " and the counter field, matching "Shot {COUNTER}" on the
    // command line below.
    ASSERT_EQ(text->textArray().size(), 2);

    // DejaVu Sans, bold, in amber.
    QComboBox *families = panel->section<KQFontSection>()->familyPopup();
    ASSERT_TRUE(chooseByTyping(families, "DejaVu Sans"));
    auto *style = panel->section<KQColorStyleSection>();
    QTest::mouseClick(style->styleButton(KQColorStyleSection::Bold), Qt::LeftButton);
    style->colorWell()->chooseColor(QColor("#ffc800"));

    // A dark blue stroke of 40.
    auto *stroke = panel->section<KQStrokeSection>();
    stroke->strokeBox()->click();
    stroke->width()->field()->setFocus();
    stroke->width()->field()->selectAll();
    QTest::keyClicks(stroke->width()->field(), "40");
    // The typed number has reached the text without Return or a change of focus; the shadow's
    // fields below are filled in the same way.
    ASSERT_EQ(text->strokeWidth(), 40);
    stroke->colorWell()->chooseColor(QColor("#0030a0"));

    // A shadow: offset 12, blur 6, falling at 150°, 60 % opaque, dark grey.
    auto *effects = panel->section<KQEffectsSection>();
    QTest::mouseClick(effects->effectsButton(), Qt::LeftButton);
    KQEffectsPopup *popup = effects->popup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    popup->enableBox()->click();
    // Picks the shadow; the check after the styling confirms that it is on and the glow is not.
    popup->segment(1)->click();
    // Offset, blur, angle and opacity, in the order in which --shadow takes them below:
    // 12,6,150,60.
    const std::pair<KQValueControl *, const char *> shadow[] = {{popup->shadowOffset(), "12"},
        {popup->shadowBlur(), "6"}, {popup->shadowAngle(), "150"}, {popup->shadowOpacity(), "60"}};
    for (const auto &[control, value] : shadow) {
        control->field()->setFocus();
        control->field()->selectAll();
        QTest::keyClicks(control->field(), value);
    }
    popup->shadowColor()->chooseColor(QColor("#202020"));
    screenshot("12-styled-text-shadow");
    // Put away before the next click, which goes to the panel.
    popup->hide();

    // In the middle of the photo.
    QTest::mouseClick(panel->section<KQPositionSection>()->positionButton(KQAlignmentCenter), Qt::LeftButton);
    ASSERT_EQ(text->wmAlignment(), KQAlignmentCenter);
    EXPECT_TRUE(text->isStrokeEnable() && text->isShadowEnable() && !text->isGlowEnable());
    screenshot("13-styled-text");

    exportInto(window, out, "14-styled");
    KQSaveInfoWindowController *saved = window.batchRun()->saveInfoSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved->isVisible(); }, 20000));
    QTest::mouseClick(saved->closeButton(), Qt::LeftButton);

    const QString cliOut = work.filePath("cli");
    QProcess batch;
    batch.setProcessChannelMode(QProcess::MergedChannels);
    // Each value set in the panel has its option here. Height 5 and opacity 80 were not touched in
    // the panel, so they must equal what a new text starts with; a change to those defaults has to
    // be repeated here.
    batch.start(QStringLiteral(OVELIN_BATCH_PROGRAM),
        QStringList {"--text", "Shot {COUNTER}", "--font", "DejaVu Sans:Bold", "--color", "#ffc800",
            "--stroke", "40,#0030a0", "--shadow", "12,6,150,60,#202020", "--anchor", "center", "--offset",
            "0,0", "--height", "5", "--opacity", "80", "--format", "png", "--resize", "width:1200", "--out",
            cliOut}
            + photos);
    ASSERT_TRUE(batch.waitForFinished(60000));
    ASSERT_EQ(batch.exitCode(), 0) << batch.readAll().toStdString();
    for (const QString &name : {QStringLiteral("harbour.png"), QStringLiteral("tower.png")}) {
        const QImage expected(QDir(cliOut).filePath(name));
        const QImage written(QDir(out).filePath(name));
        // Two images that failed to load would compare as equal, so the expected one must have
        // loaded.
        ASSERT_FALSE(expected.isNull()) << name.toStdString();
        ASSERT_EQ(written.size(), expected.size()) << name.toStdString();
        // QImage's comparison takes the format into account, so both are brought to one format and
        // only the colours decide.
        EXPECT_TRUE(
            written.convertToFormat(QImage::Format_RGB32) == expected.convertToFormat(QImage::Format_RGB32))
            << name.toStdString();
    }
}

// The output sheet's settings: a run from the window and ovelin-batch given the
// same photos, profile and equivalent options write the same bytes.
TEST_F(ExportUnderX, aWindowRunWritesWhatTheBatchProgramWritesForEquivalentOptions)
{
    // runWindow does not close the save information sheet, so it must not appear between the
    // cases.
    KQSettings::shared().setValue(KQSettingKeys::ShowSaveInfo, false);
    QTemporaryDir work;
    const QString in = work.filePath("in");
    // The subfolder gives the "keep tree" case a tree to keep, and makes the import and -r go down
    // a level.
    ASSERT_TRUE(QDir().mkpath(in + "/sub"));
    const QString harbour = writePhoto(in, "harbour.jpg", {1600, 1200});
    writePhoto(in + "/sub", "tower.jpg", {900, 1600});
    // A photo with a position, and a 16-bit one.
    ASSERT_EQ(QProcess::execute("exiftool",
                  {"-q", "-overwrite_original", "-GPSLatitude=48.85", "-GPSLatitudeRef=N",
                      "-GPSLongitude=2.35", "-GPSLongitudeRef=E", "-Artist=Someone", harbour}),
        0);
    // Values that 8 bits cannot hold: at x = 1 red is 97 of 65535, which rounds to 0 in 8 bits.
    // The largest, 639 * 97 = 61983 and 479 * 131 = 62749, stay within quint16, so the ramps do
    // not wrap.
    QImage deep(640, 480, QImage::Format_RGBA64);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 97), quint16(y * 131), 30000, 65535));
    ASSERT_TRUE(deep.save(in + "/deep.png"));

    KQAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    KQMainWindowController &window = *delegate.window();
    window.resize(1024, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QString error;
    ASSERT_TRUE(delegate.openPhotos({in}, profile, &error)) << error.toStdString();
    // Two photos in the folder and one in its subfolder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return KQDataManager::dataManager().photoCount() == 3; }, 20000));
    QTest::qWait(500);
    // The cases change the sheet's settings through this object without opening the sheet; the run
    // picks them up from there.
    KQOutputSettings &sheet = window.formatSheet()->outputSettings();

    // One row pairs a choice in the sheet with the options that must mean the same to
    // ovelin-batch. When a setting is added, both halves have to be given.
    struct Case
    {
        const char *name;
        std::function<void()> choose; // in the sheet
        QStringList options; // of ovelin-batch
        // Between a first and a second run into the same folders, when set.
        std::function<void()> beforeSecondRun = {};
        bool isRedrawn = false; // the changed photo is drawn again by the second run
    };
    const Case cases[] = {
        {"long edge, never enlarge",
            [&] {
                // A long edge of 1000 takes harbour.jpg from 1600x1200 to 1000x750, while
                // deep.png, at 640x480, is already smaller. That photo is where "never enlarge"
                // matters.
                sheet.controlTextDidChange(KQOutputField::EdgeLength, "1000");
                sheet.resizeWayChanged(KQResizeByLongEdge);
                sheet.neverEnlargeChanged(true);
            },
            {"--resize", "long:1000", "--no-enlarge"}},
        {"sharpen",
            [&] {
                sheet.controlTextDidChange(KQOutputField::ByWidth, "500");
                sheet.resizeWayChanged(KQResizeByWidth);
                // Both numbers are passed on in the same order as in --sharpen.
                sheet.sharpeningChanged(true, 0.8, 1.5);
            },
            {"--resize", "width:500", "--sharpen=0.8,1.5"}},
        {"strip GPS", [&] { sheet.stripChanged(KQMetadataStrip::Gps); }, {"--strip", "gps"}},
        {"set Copyright", [&] { sheet.metadataFieldsChanged({}, "© 2027 A. Photographer", {}); },
            {"--set", "Copyright=© 2027 A. Photographer"}},
        {"keep tree", [&] { sheet.keepTreeChanged(true); }, {"--keep-tree"}},
        {"16-bit PNG",
            [&] {
                sheet.formatChanged("PNG");
                sheet.sixteenBitChanged(true);
            },
            {"--format", "png", "--depth", "16"}},
        {"AVIF",
            [&] {
                sheet.formatChanged("AVIF");
                sheet.qualityChanged(60);
            },
            {"--format", "avif", "--quality", "60"}},
        {"skip existing on a second run", [&] { sheet.onExistsChanged(KQOnExists::Skip); },
            {"--on-exists", "skip"}, [&] { repaint(harbour, Qt::darkRed); }},
        {"update on a second run", [&] { sheet.onExistsChanged(KQOnExists::Update); },
            {"--on-exists", "update"}, [&] { repaint(harbour, Qt::darkGreen); }, true},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case would carry over the choices of the cases before it, while its
        // command line names only its own.
        sheet.resetToDefaults();
        c.choose();
        // Each case gets its own pair of new folders with the same number, so a first run finds
        // nothing there to ask about. The number is raised only after both names are made.
        const QString fromWindow = work.filePath(QStringLiteral("window-%1").arg(row));
        const QString fromBatch = work.filePath(QStringLiteral("batch-%1").arg(row++));
        const QStringList arguments
            = QStringList {"-r", "--profile", profile} + c.options + QStringList {"--out", fromBatch, in};
        runWindow(window, fromWindow);
        ASSERT_EQ(runBatch(arguments).toStdString(), "");
        if (c.beforeSecondRun) {
            QTest::qWait(1100); // a later modification time than the outputs'
            // The photo keeps its new colour for later cases: the update case first draws the dark
            // red left by the skip case, then the dark green, so its two outputs differ.
            c.beforeSecondRun();
            const QByteArray first = filesBelow(fromWindow).value("harbour.jpg");
            runWindow(window, fromWindow);
            // The source has changed in both cases. Skip must leave the output's bytes as they
            // were, and update must write new ones.
            EXPECT_EQ(filesBelow(fromWindow).value("harbour.jpg") != first, c.isRedrawn);
            ASSERT_EQ(runBatch(arguments).toStdString(), "");
        }
        const QMap<QString, QByteArray> expected = filesBelow(fromBatch);
        const QMap<QString, QByteArray> written = filesBelow(fromWindow);
        // The names must agree before the contents are compared, since value() gives an empty
        // array for a name that is not there.
        ASSERT_EQ(written.keys(), expected.keys());
        EXPECT_GE(expected.size(), 3);
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_TRUE(written.value(it.key()) == it.value()) << it.key().toStdString();
    }
}
