// The output sheet's settings under a real X server (run under xvfb-run;
// skipped elsewhere): a run from the window and ovelin-batch given the same
// photos, profile and equivalent options write the same bytes.
#include "../EditorTestSupport.h"
#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "batch/KQRunManifest.h"
#include "batch/ui/KQBatchRunController.h"
#include "batch/ui/KQBatchSummarySheet.h"
#include "core/KQDataManager.h"
#include "naming/ui/KQFormatWindowController.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQAlert.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Given both to the window's openPhotos and to --profile, because the outputs can match only if
// both sides draw the same watermark.
constexpr char profile[] = "Text/Classic Copyright";

// Every file below folder but the run's manifest, by relative path.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    // A QMap keeps its keys sorted, so the key lists of two folders can be compared directly,
    // whatever order the iterator visits the files in. A file that cannot be opened is left out
    // and then shows up as a missing key.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == KQRunManifest::FileName)
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Gives an empty string for exit code 0 and otherwise what the program printed, so that a caller
// comparing the result with "" gets the program's own words in the failure message.
QString runBatch(const QStringList &arguments)
{
    QProcess batch;
    // Joins the error output to the standard output, so that readAll() below returns both.
    batch.setProcessChannelMode(QProcess::MergedChannels);
    batch.start(QStringLiteral(OVELIN_BATCH_PROGRAM), arguments);
    // Also false when the program could not be started, not just after the two minutes.
    if (!batch.waitForFinished(120000))
        return QStringLiteral("ovelin-batch did not finish");
    return batch.exitCode() == 0 ? QString() : QString::fromLocal8Bit(batch.readAll());
}

// The photo at path painted over in colour, its size and metadata kept (the
// window knows both from the import).
void repaint(const QString &path, Qt::GlobalColor colour)
{
    const QString original = path + ".orig";
    // QFile::copy does not overwrite, so a copy left from an earlier call has to go first.
    QFile::remove(original);
    ASSERT_TRUE(QFile::copy(path, original));
    QImage photo(path);
    photo.fill(colour);
    ASSERT_TRUE(photo.save(path, "JPEG", 90));
    // Saving writes what QImage holds, not the tags of the old file, so they are copied back from
    // the set-aside original. Without this the position and the artist set by the test would be
    // lost with the first repaint.
    EXPECT_EQ(QProcess::execute(
                  "exiftool", {"-q", "-overwrite_original", "-tagsFromFile", original, "-all:all", path}),
        0);
    QFile::remove(original);
}

class SettingsUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs a real X server (run under xvfb-run)";
        resetSharedState();
        KQAlert::setPresenter({});
        KQSettings::shared().setValue(KQSettingKeys::ShowSaveInfo, false);
        KQSettings::shared().setValue(KQSettingKeys::ExportFormat, 0);
        KQSettings::shared().setValue(KQSettingKeys::ResizeStyle, 0);
        // A child process inherits this environment, so ovelin-batch is pointed at the same
        // resources as the window.
        qputenv("OVELIN_RESOURCES", OVELIN_RESOURCES_DIR);
    }
    void TearDown() override { resetSharedState(); }

    // Runs the window's run into folder with the sheet's settings, as its
    // folder chooser would start it, and closes the summary if one shows.
    static void runWindow(KQMainWindowController &window, const QString &folder)
    {
        // A failed ASSERT here returns from this helper, not from the test that called it.
        ASSERT_TRUE(QDir().mkpath(folder));
        KQBatchRunController *run = window.batchRun();
        run->start(folder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }, 120000));
        if (KQBatchSummarySheet *summary = run->summarySheet())
            summary->accept();
    }
};

} // namespace

TEST_F(SettingsUnderX, aWindowRunWritesWhatTheBatchProgramWritesForEquivalentOptions)
{
    QTemporaryDir work;
    const QString in = work.filePath("in");
    ASSERT_TRUE(QDir().mkpath(in + "/sub"));
    const QString harbour = writePhoto(in, "harbour.jpg", {1600, 1200});
    // Upright and in a subfolder: it tells the long edge from the width, and gives the case with
    // --keep-tree a folder to keep.
    writePhoto(in + "/sub", "tower.jpg", {900, 1600});
    // A photo with a position, and a 16-bit one.
    ASSERT_EQ(QProcess::execute("exiftool",
                  {"-q", "-overwrite_original", "-GPSLatitude=48.85", "-GPSLatitudeRef=N",
                      "-GPSLongitude=2.35", "-GPSLongitudeRef=E", "-Artist=Someone", harbour}),
        0);
    // The largest values are 639 * 97 = 61983 and 479 * 131 = 62749, so neither channel wraps
    // around in 16 bits. The steps of 97 and 131 are finer than one 8-bit level (257), so the
    // picture holds detail that an 8-bit copy would lose.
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
    // The photos come in through the event loop, so the count is waited for: two JPEG files and
    // one PNG.
    ASSERT_TRUE(QTest::qWaitFor([&] { return KQDataManager::dataManager().photoCount() == 3; }, 20000));
    QTest::qWait(500);
    KQOutputSettings &sheet = window.formatSheet()->outputSettings();

    // One setting said twice, as calls on the sheet and as options of the batch program. The
    // lambdas hold references to this test's locals, so the table must not outlive the function.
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
                sheet.controlTextDidChange(KQOutputField::EdgeLength, "1000");
                sheet.resizeWayChanged(KQResizeByLongEdge);
                sheet.neverEnlargeChanged(true);
            },
            {"--resize", "long:1000", "--no-enlarge"}},
        {"sharpen",
            [&] {
                sheet.controlTextDidChange(KQOutputField::ByWidth, "500");
                sheet.resizeWayChanged(KQResizeByWidth);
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
        // Puts the sheet back first, so that the choices of one case do not leak into the next, as
        // the batch program starts afresh each time.
        sheet.resetToDefaults();
        c.choose();
        const QString fromWindow = work.filePath(QStringLiteral("window-%1").arg(row));
        // The increment comes with the second name, so both folders of a case share a number and
        // the next case gets new, empty ones. Leftovers would otherwise matter to the cases about
        // existing files.
        const QString fromBatch = work.filePath(QStringLiteral("batch-%1").arg(row++));
        const QStringList arguments
            = QStringList {"-r", "--profile", profile} + c.options + QStringList {"--out", fromBatch, in};
        runWindow(window, fromWindow);
        ASSERT_EQ(runBatch(arguments).toStdString(), "");
        if (c.beforeSecondRun) {
            // The wait is longer than a second, so the repainted file counts as later even where
            // times are kept in whole seconds.
            QTest::qWait(1100); // a later modification time than the outputs'
            c.beforeSecondRun();
            const QByteArray first = filesBelow(fromWindow).value("harbour.jpg");
            runWindow(window, fromWindow);
            // Checks the window's second run by itself first: comparing the two sides alone would
            // not show whether both had wrongly kept, or wrongly redrawn, the photo.
            EXPECT_EQ(filesBelow(fromWindow).value("harbour.jpg") != first, c.isRedrawn);
            ASSERT_EQ(runBatch(arguments).toStdString(), "");
        }
        const QMap<QString, QByteArray> expected = filesBelow(fromBatch);
        const QMap<QString, QByteArray> written = filesBelow(fromWindow);
        // With equal key lists each lookup below finds a file, so a difference there is one of
        // content.
        ASSERT_EQ(written.keys(), expected.keys());
        // Two empty folders would compare as equal; this makes sure the three photos were written.
        EXPECT_GE(expected.size(), 3);
        // The bytes are compared inside EXPECT_TRUE so that a mismatch prints the file's name
        // instead of two whole images.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_TRUE(written.value(it.key()) == it.value()) << it.key().toStdString();
    }
}
