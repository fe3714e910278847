/*
 * Runs the batch watermarking program as a child process and checks what a user of the command
 * line sees: exit status, both output streams, JSON lines and the files left in the output folder.
 * A typical test makes pictures in temporary folders, passes arguments through run, then reads the
 * results back by name, pixel size, colour or bytes. The expected statuses form one scheme: 2 for
 * a refused command line, 1 for a run in which something failed or was left out, 0 otherwise,
 * warnings included. Tests share no folders, so they need no order among themselves. Inside a test
 * the order matters, because later runs meet the files of earlier ones. Where a signal, a resource
 * limit or raw name bytes are needed, the test drives QProcess itself, sometimes through bash.
 */
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// What a run left behind, copied out of the QProcess so that it outlives the process object.
struct Finished
{
    // Stays -1 for a process that crashed or was killed by a signal, so a crash can match none of
    // the expected statuses 0, 1 and 2.
    int status = -1;
    QString out;
    QString err;
};

// The arguments go to the program directly, without a shell, so spaces, braces and '#' in them
// need no quoting. The process belongs to the caller, who must keep it alive for as long as the
// program should run.
QProcess *start(QProcess &process, const QStringList &arguments)
{
    process.setProgram(QStringLiteral(OVELIN_BATCH_EXECUTABLE));
    process.setArguments(arguments);
    process.start();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so compiles
    // only in void functions. The same holds for the other helpers that return something.
    EXPECT_TRUE(process.waitForStarted());
    return &process;
}

// Blocks until the program ends, for a minute at most, and collects both streams whole. Starting
// the program and reading its result in one call keeps the tests down to arguments and
// expectations.
Finished run(const QStringList &arguments)
{
    QProcess process;
    start(process, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    // exitCode() means something only after a normal exit, hence the test of exitStatus() first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError())};
}

// Makes a source picture and returns its path, so a call can stand where the path is needed. The
// encoding comes from type and not from the suffix of path: a caller who wants a .png file must
// pass KQImageType::PNG too.
QString writePhoto(const QString &path, int width, int height, const char *type = KQImageType::JPEG)
{
    QImage image = TestImages::quadrants(width, height);
    QPainter painter(&image);
    painter.setPen(Qt::yellow);
    // Thin lines every 5 pixels, each from the top edge to the mirrored place on the bottom edge,
    // give the picture fine edges. The sharpening test depends on such detail, as flat areas have
    // no contrast to raise.
    for (int x = 0; x < width; x += 5)
        painter.drawLine(x, 0, width - x, height);
    // The painter must let go of the image before it is encoded, or drawing could still be
    // pending.
    painter.end();
    EXPECT_TRUE(KQWriteImage(image, path, type, {.quality = 0.9, .properties = {}}));
    return path;
}

// An unreadable file gives QSize(), which is -1 × -1 and therefore unequal to any real size, so a
// missing output fails the comparison instead of crashing the test.
QSize sizeOf(const QString &path)
{
    const auto source = KQImageSource::open(path);
    return source ? source->imageSize(0) : QSize();
}

// For comparisons that must show a file was not touched or came out the same, where equal size or
// pixels would not be enough. A file that cannot be opened gives an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of folder, hidden ones too, but the run manifest.
QStringList everything(const QString &folder)
{
    // The run manifests, the runs' own records, are there by design.
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Only this prefix is let through. Any other hidden entry, such as a half-written temporary
    // file, stays in the list and breaks the exact comparisons made with it.
    entries.removeIf([](const QString &name) { return name.startsWith(".ovelin-run."); });
    return entries;
}

} // namespace

// Each row holds one faulty command line and a piece of the message it must cause. Matching a
// piece leaves the wording around it free to change, but the option or the reason has to be named.
TEST(OvelinBatch, badCommandLinesExitWithTwoAndSayWhy)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    // The relative names x, p.jpg and logo.png are never created here. A row that expects a
    // message about an option thus also shows that the option is judged before the missing picture
    // is complained of. Values sit just past a limit where there is one, such as quality 101 or
    // stroke 0.
    const Case cases[] = {
        {{"--out", "x"}, "no photos given"},
        {{"photo.jpg"}, "--out"},
        {{"--anchor", "top", "--out", "x", "photo.jpg"}, "must follow"},
        {{"--image", "logo.png", "--anchor", "upside", "--out", "x", "p.jpg"}, "--anchor takes one of"},
        {{"--image", "logo.png", "--offset", "3px,4", "--out", "x", "p.jpg"}, "--offset"},
        {{"--resize", "fit:100", "--out", "x", "p.jpg"}, "--resize"},
        {{"--quality", "101", "--out", "x", "p.jpg"}, "--quality"},
        {{"--format", "gif", "--out", "x", "p.jpg"}, "--format takes"},
        {{"--bogus", "--out", "x", "p.jpg"}, "unknown option --bogus"},
        {{"--image", "/nonexistent/logo.png", "--out", "x", "p.jpg"}, "cannot read the picture"},
        {{"--image", "logo.png", "--font", "Nimbus Sans", "--out", "x", "p.jpg"}, "must follow the --text"},
        {{"--text", "a", "--stroke", "0", "--out", "x", "p.jpg"}, "--stroke"},
        {{"--text", "a", "--shadow", "10,5,90,50,#zz0000", "--out", "x", "p.jpg"}, "--shadow"},
        {{"--text", "a", "--glow", "20", "--shadow", "10", "--out", "x", "p.jpg"}, "not both"},
        {{"--text", "a", "--font", "No Such Family Anywhere", "--out", "x", "p.jpg"}, "no font family"},
    };
    for (const Case &c : cases) {
        // Adds the command line to any failure message, since all rows fail at the same source
        // lines.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Finished finished = run(c.arguments);
        EXPECT_EQ(finished.status, 2);
        EXPECT_TRUE(finished.err.contains(c.message)) << finished.err.toStdString();
    }
    // Help that was asked for is a success and goes to standard output, unlike the usage errors
    // above, which go to standard error.
    const Finished help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: ovelin-batch"));
    EXPECT_TRUE(help.out.contains("Exit status"));
}

// One run through most of the options together: recursion, two watermarks with their own settings,
// resizing, naming, format and JSON. Options such as --anchor belong to the --text or --image
// before them, so their order in the list is part of the test.
TEST(OvelinBatch, writesEveryPhotoOfFoldersWithTheLayoutNamesAndSize)
{
    TemporaryFolder sources, out;
    QDir(sources.path()).mkpath("trip/day2");
    writePhoto(sources.filePath("trip/beach.jpg"), 400, 300);
    writePhoto(sources.filePath("trip/day2/harbour.png"), 300, 400, KQImageType::PNG);
    // Opening for writing is enough to create the file. It is not a picture and must neither be
    // converted nor reported, which the two output names and three JSON lines below confirm.
    QFile(sources.filePath("trip/notes.txt")).open(QIODevice::WriteOnly);
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString logo = sources.filePath("logo.png");
    ASSERT_TRUE(KQWriteImage(red, logo, KQImageType::PNG));

    // In the name pattern {NAME} gives the file name in capitals and {001} a counter padded to
    // three digits, so beach.jpg as first photo becomes BEACH-001.png.
    const Finished finished = run({"-r", "--text", "{NAME} #{COUNTER}", "--anchor", "top-left", "--stroke",
        "20", "--image", logo, "--anchor", "bottom-right", "--offset", "5,5", "--height", "10", "--opacity",
        "100", "--resize", "fit:200x200", "--name", "{NAME}-{001}", "--format", "png", "--json", "--out",
        out.path(), sources.filePath("trip")});
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    EXPECT_EQ(out.entries(), (QStringList {"BEACH-001.png", "HARBOUR-002.png"}));
    // fit keeps the proportions inside the box: 400 × 300 is scaled by 200/400 to 200 × 150, and
    // 300 × 400 by 200/400 to 150 × 200.
    EXPECT_EQ(sizeOf(out.filePath("BEACH-001.png")), QSize(200, 150));
    EXPECT_EQ(sizeOf(out.filePath("HARBOUR-002.png")), QSize(150, 200));

    // The red logo 5 % in from the bottom right corner, 10 % of the height.
    const QImage written = KQImageSource::open(out.filePath("HARBOUR-002.png"))->decodeImage(0);
    // On the 150 × 200 photo the logo is 20 pixels high and, at its 2:1 shape, 40 wide. The
    // margins are 5 % of 150, 7.5 rounded to 8, and 5 % of 200, 10. Its last pixel is therefore
    // (141, 189), and (103, 189) lies just inside its left edge at 102.
    EXPECT_TRUE(TestImages::colourNear(written, 150 - 8 - 1, 200 - 10 - 1, Qt::red, 10));
    EXPECT_TRUE(TestImages::colourNear(written, 150 - 8 - 39, 200 - 10 - 1, Qt::red, 10));
    // The point (143, 191) is just past the corner. Without it, a logo drawn too large or too near
    // the edge would pass the two checks above.
    EXPECT_FALSE(TestImages::colourNear(written, 150 - 8 + 1, 200 - 10 + 1, Qt::red, 60));

    const QStringList lines = finished.out.trimmed().split('\n');
    // One line for each photo and a last one for the summary. ASSERT, because the indexing below
    // needs all three.
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(first["status"].toString(), "written");
    EXPECT_EQ(first["output"].toString(), out.filePath("BEACH-001.png"));
    const QJsonObject summary = QJsonDocument::fromJson(lines[2].toUtf8()).object()["summary"].toObject();
    EXPECT_EQ(summary["written"].toInt(), 2);
    EXPECT_EQ(summary["end"].toString(), "completed");
}

// Three runs build on one another: the first leaves a.jpg beside the existing b.jpg, the second
// adds the _001 variants, and the dry run must then plan _002.
TEST(OvelinBatch, anExistingFileStopsTheRunUnlessOnExistsSaysOtherwise)
{
    TemporaryFolder sources, out;
    const QString a = writePhoto(sources.filePath("a.jpg"), 60, 40);
    const QString b = writePhoto(sources.filePath("b.jpg"), 60, 40);
    // A copy of a.jpg under the name b.jpg: its bytes differ in origin from what a run would write
    // for b, so an overwrite can be noticed.
    QFile::copy(a, out.filePath("b.jpg"));
    const QByteArray existing = fileBytes(out.filePath("b.jpg"));

    const Finished stopped = run({"--out", out.path(), a, b});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_TRUE(stopped.err.contains("--on-exists")) << stopped.err.toStdString();
    // The first photo had a free name and was written before the run stopped at the second.
    // Stopping does not take back finished work.
    EXPECT_EQ(out.entries(), (QStringList {"a.jpg", "b.jpg"}));
    EXPECT_EQ(fileBytes(out.filePath("b.jpg")), existing);

    const Finished renamed = run({"--on-exists", "rename", "--out", out.path(), a, b});
    EXPECT_EQ(renamed.status, 0) << renamed.err.toStdString();
    EXPECT_EQ(out.entries(), (QStringList {"a.jpg", "a_001.jpg", "b.jpg", "b_001.jpg"}));

    const Finished planned = run({"--on-exists", "rename", "--dry-run", "--out", out.path(), a, b});
    EXPECT_EQ(planned.status, 0);
    // A dry run prints one "source -> output" line for each photo on standard output and nothing
    // else, so the whole text can be compared. The names take into account the files already in
    // the folder.
    EXPECT_EQ(planned.out,
        QString("%1 -> %2\n%3 -> %4\n").arg(a, out.filePath("a_002.jpg"), b, out.filePath("b_002.jpg")));
    // Still the four files of the previous run: planning writes nothing.
    EXPECT_EQ(out.entries().size(), 4);
}

// Both photos want the name IMG_0001.jpg. The second must get a variant even when replacing is
// allowed, since replace may overwrite files from before the run but not an output of the same
// run.
TEST(OvelinBatch, twoCameraFoldersOfOneNameKeepBothPhotos)
{
    TemporaryFolder sources, out;
    QDir(sources.path()).mkpath("cameraA");
    QDir(sources.path()).mkpath("cameraB");
    writePhoto(sources.filePath("cameraA/IMG_0001.jpg"), 60, 40);
    writePhoto(sources.filePath("cameraB/IMG_0001.jpg"), 40, 60);
    for (const QStringList answer : {QStringList {}, QStringList {"--on-exists", "replace"}}) {
        SCOPED_TRACE(answer.join(' ').toStdString());
        // A new folder for each answer. With the outputs of the first pass still there, the run
        // without --on-exists would stop at them.
        TemporaryFolder out;
        const QStringList common = answer + QStringList {"-r", "--out", out.path(), sources.path()};
        // The plan and the real run get the same arguments, so the names promised by the dry run
        // are checked against those then written.
        const Finished planned = run(QStringList {"--dry-run"} + common);
        EXPECT_EQ(planned.status, 0) << planned.err.toStdString();
        EXPECT_EQ(planned.out,
            QString("%1 -> %2\n%3 -> %4\n")
                .arg(sources.filePath("cameraA/IMG_0001.jpg"), out.filePath("IMG_0001.jpg"),
                    sources.filePath("cameraB/IMG_0001.jpg"), out.filePath("IMG_0001_001.jpg")));
        const Finished finished = run(QStringList {"--json"} + common);
        EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
        EXPECT_EQ(out.entries(), (QStringList {"IMG_0001.jpg", "IMG_0001_001.jpg"}));
        // The two sources differ in orientation so that size alone tells them apart: 40 × 60
        // proves that the variant holds the photo of cameraB.
        EXPECT_EQ(sizeOf(out.filePath("IMG_0001_001.jpg")), QSize(40, 60));
        const QString last = finished.out.trimmed().split('\n').last();
        const QJsonObject summary = QJsonDocument::fromJson(last.toUtf8()).object()["summary"].toObject();
        EXPECT_EQ(summary["written"].toInt(), 2);
    }
}

// One input too large to write must not cost the others. It is named with its size, the remaining
// photos are written, and the status is 1 because the result is not complete.
TEST(OvelinBatch, oversizedPhotosAreLeftOutNamedWithTheirSizeAndTheOthersWritten)
{
    TemporaryFolder sources, out;
    const QString a = writePhoto(sources.filePath("a.jpg"), 60, 40);
    const QString b = writePhoto(sources.filePath("b.jpg"), 60, 40);
    const QString huge = sources.filePath("panorama.jpg");
    {
        QFile file(huge);
        // A small real JPEG changed to claim 30000 × 20000 pixels, 600 million in all. The program
        // can judge the claimed size without the test having to make such a picture.
        const QByteArray claim = TestImages::jpegClaimingSize(fileBytes(a), {30000, 20000});
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(claim) == claim.size());
    }
    // The block above has closed the file by now, so the program finds all its bytes on disk. The
    // large photo stands in the middle to show that the run goes on after it.
    const Finished finished = run({"--out", out.path(), a, huge, b});
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.err.contains(huge + ": left out: the output would be 30000 × 20000 pixels"))
        << finished.err.toStdString();
    EXPECT_TRUE(finished.err.contains("wrote 2 of 3 photos")) << finished.err.toStdString();
    EXPECT_TRUE(finished.err.contains("--allow-large")) << finished.err.toStdString();
    EXPECT_EQ(out.entries(), (QStringList {"a.jpg", "b.jpg"}));

    // Allowed, it is planned like the others (writing it would take gigabytes).
    TemporaryFolder elsewhere;
    const Finished allowed
        = run({"--allow-large", "--dry-run", "--json", "--out", elsewhere.path(), a, huge, b});
    EXPECT_EQ(allowed.status, 0) << allowed.err.toStdString();
    // Lines come in the order of the inputs, so index 1 is the large photo. value() gives an empty
    // string where a line is lacking, and the checks then fail without an out-of-range access.
    const QJsonObject second = QJsonDocument::fromJson(allowed.out.split('\n').value(1).toUtf8()).object();
    EXPECT_EQ(second["status"].toString(), "planned");
    EXPECT_EQ(second["output"].toString(), elsewhere.filePath("panorama.jpg"));
}

// JPEG has no alpha channel, so transparent pixels need a colour beneath them: white by default,
// or the one given with --background. No format is named in the command, and the PNG source comes
// out as .jpg.
TEST(OvelinBatch, transparentPhotosAsJpegLieOnTheBackgroundColour)
{
    TemporaryFolder sources, out;
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QString png = sources.filePath("cut-out.png");
    ASSERT_TRUE(KQWriteImage(clear, png, KQImageType::PNG));
    // The empty string means running without --background at all, not passing an empty value.
    for (const QString colour : {"", "#2050a0"}) {
        SCOPED_TRACE(colour.toStdString());
        const QStringList background
            = colour.isEmpty() ? QStringList() : QStringList {"--background", colour};
        // Both passes write cut-out.jpg in the same folder, so the second needs replace.
        const Finished finished
            = run(background + QStringList {"--on-exists", "replace", "--out", out.path(), png});
        EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
        const QImage written = KQImageSource::open(out.filePath("cut-out.jpg"))->decodeImage(0);
        // The middle of the 40 × 30 picture. The tolerance of 4 leaves room for the loss of JPEG
        // coding.
        EXPECT_TRUE(TestImages::colourNear(
            written, 20, 15, colour.isEmpty() ? QColor(Qt::white) : QColor(colour), 4));
    }
}

// A misplaced watermark is a warning, not a failure: the photo is written and the status stays 0.
// The same layout is run twice to check the JSON report and the plain text.
TEST(OvelinBatch, aWatermarkOffThePhotoIsWarnedOfWithExitZero)
{
    TemporaryFolder sources, out;
    const QString photo = writePhoto(sources.filePath("portrait.jpg"), 60, 80);
    // The --offset goes with "gone" and pushes that text out of the photo by negative values. The
    // --anchor goes with "kept", which must cause no warning of its own.
    const QStringList layout
        = {"--text", "gone", "--offset", "-40,-40", "--text", "kept", "--anchor", "top-left"};
    const Finished json = run(layout + QStringList {"--json", "--out", out.path(), photo});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    const QStringList lines = json.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0].toUtf8()).object()["warnings"].toArray(),
        QJsonArray {"the text “gone” lies outside the photo"});
    EXPECT_EQ(QJsonDocument::fromJson(lines[1].toUtf8()).object()["summary"].toObject()["warned"].toInt(), 1);

    const Finished text = run(layout + QStringList {"--on-exists", "replace", "--out", out.path(), photo});
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.err.contains(photo + ": warning: the text “gone” lies outside the photo"))
        << text.err.toStdString();
    EXPECT_TRUE(text.err.contains("1 with a watermark not shown whole")) << text.err.toStdString();
}

// The source a.jpg is also the natural output name. Even with replace a source of the run must not
// be overwritten, so the output moves to a_001.jpg and the original keeps its bytes.
TEST(OvelinBatch, aFolderWrittenIntoItselfKeepsItsPhotos)
{
    TemporaryFolder folder;
    const QString a = writePhoto(folder.filePath("a.jpg"), 60, 40);
    const QByteArray original = fileBytes(a);
    const Finished finished = run({"--on-exists", "replace", "--out", folder.path(), folder.path()});
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    EXPECT_EQ(folder.entries(), (QStringList {"a.jpg", "a_001.jpg"}));
    EXPECT_EQ(fileBytes(a), original);
}

// Two kinds of trouble beside one good photo: a file that exists but cannot be decoded, and a name
// with no file behind it.
TEST(OvelinBatch, failedAndMissingPhotosAreReportedWithExitOne)
{
    TemporaryFolder sources, out;
    const QString good = writePhoto(sources.filePath("good.jpg"), 60, 40);
    const QString cut = writePhoto(sources.filePath("cut.jpg"), 600, 400);
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A third of the bytes keeps the start of the JPEG but loses most of the picture data, so the
    // fault shows up in reading the photo and not as a missing file.
    file.resize(file.size() / 3);
    file.close();
    const Finished finished = run({"--out", out.path(), cut, good, sources.filePath("gone.jpg")});
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.err.contains(cut + ": ")) << finished.err.toStdString();
    EXPECT_TRUE(finished.err.contains("gone.jpg: no such file")) << finished.err.toStdString();
    // The total is 2, not 3: the damaged photo counts as one of the run, while the missing input
    // was left out before.
    EXPECT_TRUE(finished.err.contains("wrote 1 of 2 photos")) << finished.err.toStdString();
    // Listing hidden entries as well shows that the failed photo left no temporary file behind.
    EXPECT_EQ(everything(out.path()), QStringList {"good.jpg"});
}

// SIGINT can be handled by the program and SIGKILL cannot, so the second case leaves no chance to
// clean up. In both, a file under its final name must be complete, which calls for the name to
// appear only once the content is written.
TEST(OvelinBatch, interruptedOrKilledRunsLeaveOnlyCompleteFiles)
{
    TemporaryFolder sources;
    QStringList photos;
    // Forty large photos keep two jobs busy long enough to be caught in the middle. The number is
    // padded to two digits, p00 to p39, so that name order is also number order.
    for (int i = 0; i < 40; ++i)
        photos << writePhoto(sources.filePath(QString("p%1.jpg").arg(i, 2, 10, QChar('0'))), 1600, 1200);
    for (const int signal : {SIGINT, SIGKILL}) {
        SCOPED_TRACE(signal);
        TemporaryFolder out;
        QProcess process;
        start(process, QStringList {"--jobs", "2", "--format", "tiff", "--out", out.path()} + photos);
        // Waits for two outputs, so that some work is done and much remains. waitForFinished(5)
        // serves as a short pause and also lets QProcess notice that the program has ended, as no
        // event loop is running here to update state().
        while (process.state() == QProcess::Running && out.entries().size() < 2)
            process.waitForFinished(5);
        // If the program was faster than the loop, the signal would hit nothing and the checks
        // below would prove little, so the test fails here with a clear reason.
        ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before it could be interrupted";
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        // Only the interrupted program picks its own exit code; after SIGKILL there is none to
        // check.
        if (signal == SIGINT) {
            EXPECT_EQ(process.exitCode(), 1);
        }
        const QStringList left = everything(out.path());
        // Fewer than the 40 inputs shows that the signal really cut the run short.
        EXPECT_LT(left.size(), 40);
        for (const QString &name : left) {
            EXPECT_TRUE(name.endsWith(".tiff") && !name.startsWith('.')) << name.toStdString();
            const auto source = KQImageSource::open(out.filePath(name));
            ASSERT_TRUE(source) << name.toStdString();
            // Decoding reads the pixel data too, where a truncated file would fail although its
            // header still gives the right size.
            EXPECT_EQ(source->decodeImage(0).size(), QSize(1600, 1200)) << name.toStdString();
        }
    }
}

// A file with several frames yields a numbered output for each, _frame01 and _frame02, while a
// file with a single picture keeps its plain name. The SVG shows that vector input is drawn at the
// size asked for.
TEST(OvelinBatch, framesAndVectorFilesBecomeOnePhotoEach)
{
    TemporaryFolder out;
    const QString data = QStringLiteral(OVELIN_TEST_DATA_DIR);
    const Finished finished = run({"--format", "png", "--resize", "width:300", "--out", out.path(),
        data + "/platform/two-pages-red-blue.tif", data + "/svg/sample-logo.svg"});
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    const QStringList written = out.entries();
    EXPECT_EQ(written,
        (QStringList {
            "sample-logo.png", "two-pages-red-blue_frame01.png", "two-pages-red-blue_frame02.png"}));
    for (const QString &name : written)
        EXPECT_EQ(sizeOf(out.filePath(name)).width(), 300) << name.toStdString();
    const QImage blue = KQImageSource::open(out.filePath("two-pages-red-blue_frame02.png"))->decodeImage(0);
    // The second frame is the blue one. This catches both outputs being made from the first frame.
    EXPECT_TRUE(TestImages::colourNear(blue, 5, 5, Qt::blue, 10));
}

// The limit is set in a shell that then becomes the program, so it covers the program without
// touching the test process.
TEST(OvelinBatch, aWriteThatFailsIsReportedAndLeavesNoPartialFile)
{
    // A file size limit stands in for a full disk: writes past it fail.
    TemporaryFolder sources, out;
    const QString small = writePhoto(sources.filePath("small.jpg"), 40, 30);
    const QString large = writePhoto(sources.filePath("large.jpg"), 1200, 900);
    QProcess process;
    process.setProgram("bash");
    // After -c, bash takes the next argument as $0, here the program, and the rest as $@. An
    // ignored signal stays ignored across exec: without the trap, SIGXFSZ would kill the program
    // at the limit instead of letting the write fail with an error. Because of exec the exit code
    // is the program's own.
    process.setArguments({"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"", OVELIN_BATCH_EXECUTABLE,
        "--format", "bmp", "--out", out.path(), large, small});
    process.start();
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // Bash counts the limit in units of 1024 bytes, so 64 is 65536 bytes. At 3 bytes a pixel the
    // large BMP needs 1200 × 900 × 3 = 3240000 bytes and fails, while the small one needs about
    // 3600 and fits.
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(large + ": cannot write the file: File too large")) << err.toStdString();
    EXPECT_TRUE(err.contains("wrote 1 of 2 photos")) << err.toStdString();
    EXPECT_EQ(everything(out.path()), QStringList {"small.bmp"});
}

// Linux file names are bytes and need not be valid UTF-8. Such a photo must be opened by its true
// bytes, while the output name and the reports use a readable form with U+FFFD in place of the bad
// byte.
TEST(OvelinBatch, aPhotoWhoseNameIsNotUtf8IsWrittenFromAFolderAndFromItsName)
{
    TemporaryFolder sources;
    writePhoto(sources.filePath("ok.jpg"), 40, 30);
    const QString plain = writePhoto(sources.filePath("plain.jpg"), 40, 30);
    // The byte 0xE9 followed by a dot is not valid UTF-8. The name is built as a QByteArray and
    // renamed with the C function, since a QString could not carry the lone byte to the file
    // system.
    const QByteArray named = QFile::encodeName(sources.path()) + "/caf\xe9.jpg";
    ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), named.constData()), 0);
    const QString shown = QStringLiteral("caf\uFFFD.jpg");

    // The folder.
    TemporaryFolder fromFolder;
    const Finished finished = run({"--out", fromFolder.path(), sources.path()});
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    EXPECT_EQ(everything(fromFolder.path()), (QStringList {shown, "ok.jpg"}));

    // The name itself, through a shell: QProcess would write it as UTF-8.
    TemporaryFolder fromName;
    QProcess process;
    process.setProgram("bash");
    // The shell makes the byte itself: the octal escape 351 is 3 × 64 + 5 × 8 + 1 = 233, or 0xE9.
    // The folders go in as $1 and $2, so their paths need no quoting inside the script.
    process.setArguments({"-c", "exec \"$0\" --json --out \"$1\" \"$2/$(printf 'caf\\351.jpg')\"",
        OVELIN_BATCH_EXECUTABLE, fromName.path(), sources.path()});
    process.start();
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // Kept as bytes and not decoded to QString first, as decoding would replace bad bytes and hide
    // them from the JSON parser.
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    QJsonParseError parsed;
    const QJsonObject photo = QJsonDocument::fromJson(lines.first(), &parsed).object();
    // JSON has to be valid UTF-8, so the raw name byte in the output would show up as a parse
    // error here.
    EXPECT_EQ(parsed.error, QJsonParseError::NoError) << lines.first().toStdString();
    EXPECT_EQ(photo.value("source").toString(), sources.filePath(shown));
    EXPECT_EQ(photo.value("output").toString(), fromName.filePath(shown));
    EXPECT_EQ(everything(fromName.path()), QStringList {shown});
    EXPECT_EQ(sizeOf(fromName.filePath(shown)), QSize(40, 30));
}

// A rerun with skip fills the gaps and leaves the rest alone. For this the names must be worked
// out as in the first run: the second "a" has to map to a_001.jpg again, whether or not that file
// is there.
TEST(OvelinBatch, skipLeavesExistingOutputsAloneOnARerun)
{
    TemporaryFolder sources, out;
    const QString a = writePhoto(sources.filePath("a.jpg"), 60, 40);
    QDir(sources.path()).mkpath("more");
    writePhoto(sources.filePath("more/a.jpg"), 40, 60); // a second "a": its output is a variant
    const QStringList command = {"-r", "--on-exists", "skip", "--json", "--out", out.path(), sources.path()};
    ASSERT_EQ(run(command).status, 0);
    EXPECT_EQ(out.entries(), (QStringList {"a.jpg", "a_001.jpg"}));
    const QByteArray first = fileBytes(out.filePath("a.jpg"));
    // One output is removed and one source added, so the next run has two files to write and one
    // to skip.
    QFile::remove(out.filePath("a_001.jpg"));
    const QString b = writePhoto(sources.filePath("b.jpg"), 60, 40);

    // The run after adding a photo writes what is missing, under the names the first run gave.
    const Finished again = run(command);
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(out.entries(), (QStringList {"a.jpg", "a_001.jpg", "b.jpg"}));
    EXPECT_EQ(fileBytes(out.filePath("a.jpg")), first);
    // The size 40 × 60 is that of more/a.jpg, so the gap was filled from the right source.
    EXPECT_EQ(sizeOf(out.filePath("a_001.jpg")), QSize(40, 60));
    const QStringList lines = again.out.trimmed().split('\n');
    // Three photos and the summary. Skipped photos get a line as well, with the output that was
    // found in place.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0].toUtf8()).object()["status"].toString(), "skipped");
    EXPECT_EQ(
        QJsonDocument::fromJson(lines[0].toUtf8()).object()["output"].toString(), out.filePath("a.jpg"));
    const QJsonObject summary = QJsonDocument::fromJson(lines[3].toUtf8()).object()["summary"].toObject();
    EXPECT_EQ(summary["written"].toInt(), 2);
    EXPECT_EQ(summary["skipped"].toInt(), 1);

    const Finished planned = run({"--on-exists", "skip", "--dry-run", "--out", out.path(), a, b});
    EXPECT_EQ(planned.status, 0);
    EXPECT_EQ(planned.out, QString()) << "both are there: nothing would be written";
}

// Sub-folders of the source appear again below the output folder, so the two IMG_1.jpg keep their
// names without a variant. A link that stands where a sub-folder should go is refused instead of
// followed.
TEST(OvelinBatch, keepTreeMirrorsTheSubFoldersAndNeverLeavesTheOutputFolder)
{
    TemporaryFolder sources, out, elsewhere;
    QDir(sources.path()).mkpath("trip/day1");
    QDir(sources.path()).mkpath("trip/day2");
    QDir(sources.path()).mkpath("trip/linked");
    writePhoto(sources.filePath("trip/top.jpg"), 60, 40);
    writePhoto(sources.filePath("trip/day1/IMG_1.jpg"), 60, 40);
    writePhoto(sources.filePath("trip/day2/IMG_1.jpg"), 40, 60);
    writePhoto(sources.filePath("trip/linked/IMG_2.jpg"), 40, 60);
    // A link in the output folder where a sub-folder would go must not lead out of it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), out.filePath("linked")));

    const Finished finished = run({"-r", "--keep-tree", "--out", out.path(), sources.filePath("trip")});
    // The photo meant for "linked" could not be written, which makes the status 1, yet the other
    // three photos are in place.
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(finished.err.contains("is not a folder")) << finished.err.toStdString();
    EXPECT_EQ(out.entries(), (QStringList {"day1", "day2", "linked", "top.jpg"}));
    EXPECT_EQ(everything(out.filePath("day1")), QStringList {"IMG_1.jpg"});
    EXPECT_EQ(sizeOf(out.filePath("day2/IMG_1.jpg")), QSize(40, 60));
    // The target of the link stays empty: nothing was written through it, hidden files included.
    EXPECT_TRUE(everything(elsewhere.path()).isEmpty());

    // Here --keep-tree comes without -r, which gets the status of a refused command line.
    EXPECT_EQ(run({"--keep-tree", "--out", out.path(), sources.path()}).status, 2);
}

// A portrait and a small landscape photo go through the same rules, so that both orientations,
// shrinking and enlarging are covered in one table.
TEST(OvelinBatch, sizeRulesFollowTheLongOrShortSideAndNeverEnlargeWhenAsked)
{
    TemporaryFolder sources, out;
    const QString portrait = writePhoto(sources.filePath("portrait.jpg"), 300, 400);
    const QString small = writePhoto(sources.filePath("small.jpg"), 80, 60);
    struct Case
    {
        QStringList options;
        QSize portrait, small;
    };
    // Both photos have sides of 4:3, so long:200 and short:150 agree. The small one grows by
    // 200/80 = 2.5, and 60 × 2.5 = 150. With --no-enlarge it stays at 80 × 60 while the portrait
    // still shrinks. The last row puts the switch first, to show that its place does not matter.
    const Case cases[] = {
        {{"--resize", "long:200"}, {150, 200}, {200, 150}},
        {{"--resize", "short:150"}, {150, 200}, {200, 150}},
        {{"--resize", "long:200", "--no-enlarge"}, {150, 200}, {80, 60}},
        {{"--no-enlarge", "--resize", "fit:1000x1000"}, {300, 400}, {80, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const Finished finished
            = run(c.options + QStringList {"--on-exists", "replace", "--out", out.path(), portrait, small});
        ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
        EXPECT_EQ(sizeOf(out.filePath("portrait.jpg")), c.portrait);
        EXPECT_EQ(sizeOf(out.filePath("small.jpg")), c.small);
    }
}

// Compares the same photo shrunk with and without sharpening. PNG is used throughout so that lossy
// coding adds no differences of its own.
TEST(OvelinBatch, sharpeningAddsDetailToShrunkPhotosOnly)
{
    TemporaryFolder sources, plain, sharp;
    const QString photo = writePhoto(sources.filePath("p.png"), 400, 300, KQImageType::PNG);
    const QStringList common = {"--format", "png", "--resize", "width:200", photo};
    ASSERT_EQ(run(QStringList {"--out", plain.path()} + common).status, 0);
    // The values are joined to the option with "=". Further down --sharpen stands alone right
    // before the photo, which must then be taken as an input and not as its value.
    ASSERT_EQ(run(QStringList {"--sharpen=1,1", "--out", sharp.path()} + common).status, 0);
    const QImage soft = KQImageSource::open(plain.filePath("p.png"))->decodeImage(0);
    const QImage crisp = KQImageSource::open(sharp.filePath("p.png"))->decodeImage(0);
    ASSERT_EQ(soft.size(), crisp.size());
    // Sharpening spreads the values away from their neighbours' mean.
    auto contrast = [](const QImage &image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 1; x < image.width(); ++x)
                sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)));
        return sum;
    };
    // At least a tenth more contrast is asked for, so that rounding differences alone cannot pass.
    // The factor is written as 11 / 10 after the sum to stay in integers.
    EXPECT_GT(contrast(crisp), contrast(soft) * 11 / 10);

    // A photo kept at its size is not sharpened.
    ASSERT_EQ(run({"--out", plain.path(), "--on-exists", "replace", "--format", "png", photo}).status, 0);
    ASSERT_EQ(
        run({"--out", sharp.path(), "--on-exists", "replace", "--format", "png", "--sharpen", photo}).status,
        0);
    // Whole files are compared, so the option must have no effect on either pixels or coding when
    // no shrinking takes place.
    EXPECT_EQ(fileBytes(plain.filePath("p.png")), fileBytes(sharp.filePath("p.png")));
}

// Metadata fields can be used in names and in texts. One photo has them and one has not, and a
// misspelt field is refused before any photo is written.
TEST(OvelinBatch, namesTakeTheShootingDateAndCameraAndRefuseUnknownFields)
{
    TemporaryFolder sources, out;
    const QString shot = writePhoto(sources.filePath("shot.jpg"), 60, 40);
    // The camera name holds a slash, which cannot be part of a file name, and a space at its end.
    // In the output the slash has become "-" and the end space is gone.
    ASSERT_TRUE(TestMetadata::set(
        shot, {{"Exif.Photo.DateTimeOriginal", "2024:05:17 09:30:00"}, {"Exif.Image.Model", "Cam/Era X1 "}}));
    const QString bare = writePhoto(sources.filePath("bare.jpg"), 60, 40);
    // In the text the C++ source "\\n" passes a backslash and an n, which leaves the line break
    // for the program to make.
    const Finished finished = run({"--name", "{Date Shot:yyyy-MM-dd}_{Model}_{name}", "--text",
        "{DATE:yyyy-MM-dd}\\n{MODEL}", "--align", "center", "--out", out.path(), shot, bare});
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    // Fields without a value print nothing but the text between them stays: for bare.jpg the date
    // and the model are empty, which leaves the two underscores before "bare".
    EXPECT_EQ(out.entries(), (QStringList {"2024-05-17_Cam-Era X1_shot.jpg", "__bare.jpg"}));

    const Finished refused = run({"--name", "{Date Shoot}", "--out", out.path(), shot});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("--name has no field “{Date Shoot}”; did you mean “{Date Shot}”?"))
        << refused.err.toStdString();
}

// Ties two options together: a line printed by --list-fonts must be accepted by --font just as it
// stands. No font is named here, as the installed ones differ between machines.
TEST(OvelinBatch, listsTheFontsThatFontTakes)
{
    const Finished fonts = run({"--list-fonts"});
    ASSERT_EQ(fonts.status, 0);
    const QStringList lines = fonts.out.trimmed().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        ASSERT_TRUE(line.contains(':')) << line.toStdString();
    // A listed face is one --font draws with.
    TemporaryFolder sources, out;
    const QString photo = writePhoto(sources.filePath("p.jpg"), 60, 40);
    const Finished drawn = run({"--text", "a", "--font", lines.first(), "--out", out.path(), photo});
    EXPECT_EQ(drawn.status, 0) << drawn.err.toStdString();
}

// An SVG logo is sized from its viewBox, since it states no width or height of its own.
TEST(OvelinBatch, aVectorLogoIsAPictureWatermark)
{
    TemporaryFolder in;
    TemporaryFolder out;
    const QString photo = writePhoto(in.filePath("p.png"), 400, 300, KQImageType::PNG);
    const QString logo = in.filePath("logo.svg");
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 2'><rect width='4' height='2' "
               "fill='#00ff00'/></svg>");
    // Closing writes out the buffered text, so that the program reads a complete file.
    file.close();
    const Finished finished = run({"--image", logo, "--anchor", "center", "--height", "40", "--offset", "0,0",
        "--opacity", "100", "--format", "png", "--out", out.path(), photo});
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const QImage output = KQImageSource::open(out.filePath("p.png"))->decodeImage(0);
    // 120 pixels high, 240 wide, in the middle.
    EXPECT_TRUE(TestImages::colourNear(output, 200, 150, Qt::green, 2));
    EXPECT_TRUE(TestImages::colourNear(output, 83, 93, Qt::green, 2));
    EXPECT_FALSE(TestImages::colourNear(output, 200, 85, Qt::green, 60));
}

namespace {

// Pixels of image inside area whose Rec. 709 luma is below 0.4 and above 0.6
// (watermarks are drawn at 80 % opacity by default).
std::pair<int, int> darkAndLightPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    int light = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, so the loops
    // include them.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const double luma = (0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)) / 255;
            // At 80 % opacity white on black comes to about 0.8 and black on white to about 0.2,
            // so both are well clear of the limits 0.6 and 0.4.
            dark += luma < 0.4;
            light += luma > 0.6;
        }
    }
    return {dark, light};
}

} // namespace

// Two texts with the colour "auto" sit on a black and a white half. Each must pick its colour from
// what lies beneath it, not from the photo as a whole, whose average would give both the same.
TEST(OvelinBatch, anAutomaticColourReadsOnTheDarkAndTheLightHalf)
{
    TemporaryFolder sources, out;
    QImage halves(400, 200, QImage::Format_RGB32);
    halves.fill(Qt::black);
    // The temporary painter is destroyed at the end of this statement, which ends the drawing
    // before the image is saved.
    QPainter(&halves).fillRect(200, 0, 200, 200, Qt::white);
    const QString halvesPath = sources.filePath("halves.png");
    ASSERT_TRUE(halves.save(halvesPath));
    const QStringList texts = {"--text", "MMMM", "--color", "auto", "--height", "20", "--anchor", "left",
        "--text", "MMMM", "--color", "auto", "--height", "20", "--anchor", "right"};
    const Finished run1 = run(texts + QStringList {"--format", "png", "--out", out.path(), halvesPath});
    ASSERT_EQ(run1.status, 0) << run1.err.toStdString();
    const QImage written(out.filePath("halves.png"));
    ASSERT_EQ(written.size(), halves.size());
    // Each half is searched only for the tone its background lacks, so the pixels counted can come
    // only from the letters.
    const int lightOnLeft = darkAndLightPixels(written, QRect(0, 0, 200, 200)).second;
    const int darkOnRight = darkAndLightPixels(written, QRect(200, 0, 200, 200)).first;
    EXPECT_GT(lightOnLeft, 100) << "white letters on the black half";
    EXPECT_GT(darkOnRight, 100) << "black letters on the white half";

    // Luma 0.502: the dark colour, and the same bytes on every run.
    QImage grey(300, 200, QImage::Format_RGB32);
    // 128/255 is 0.502, just on the light side of the middle, so the choice is a close one and
    // must still fall the same way each time.
    grey.fill(QColor(128, 128, 128));
    const QString greyPath = sources.filePath("grey.png");
    ASSERT_TRUE(grey.save(greyPath));
    QList<QByteArray> outputs;
    for (int i = 0; i < 2; ++i) {
        const Finished greyRun
            = run(QStringList {"--text", "MMMM", "--color", "auto:yellow,navy", "--height", "30", "--format",
                      "png", "--on-exists", "replace", "--out", out.path()}
                << greyPath);
        ASSERT_EQ(greyRun.status, 0) << greyRun.err.toStdString();
        QFile file(out.filePath("grey.png"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        outputs << file.readAll();
    }
    // The second pass replaces the first output, so the bytes were read into memory after each
    // run.
    EXPECT_EQ(outputs[0], outputs[1]);
    const QImage greyWritten = QImage::fromData(outputs[0]);
    int navy = 0;
    int yellow = 0;
    for (int y = 0; y < greyWritten.height(); ++y) {
        for (int x = 0; x < greyWritten.width(); ++x) {
            const QColor c = greyWritten.pixelColor(x, y);
            // Navy (0, 0, 128) at 80 % over grey 128 gives about (26, 26, 128), within these
            // limits. Yellow would give about (230, 230, 26), within the next ones. The grey
            // background meets neither.
            navy += c.blue() > 100 && c.red() < 30 && c.green() < 30;
            yellow += c.red() > 200 && c.green() > 200 && c.blue() < 60;
        }
    }
    EXPECT_GT(navy, 100);
    EXPECT_EQ(yellow, 0);
}

// The closing line goes to standard error, which leaves standard output free for results. The
// first two runs have a text watermark because a run without any adds a note, and the exact
// comparisons allow for no further line.
TEST(OvelinBatch, aRunThatWentWellSaysSoInOneLineUnlessQuiet)
{
    TemporaryFolder sources, out;
    const QString photo = writePhoto(sources.filePath("a.jpg"), 40, 30);
    // No terminal here: the line is for logs and scripts' users.
    const Finished told = run({"--text", "©", "--out", out.path(), photo});
    EXPECT_EQ(told.status, 0);
    EXPECT_EQ(
        told.err.trimmed(), QStringLiteral("ovelin-batch: wrote 1 of 1 photos into %1").arg(out.path()));
    const Finished quiet
        = run({"--text", "©", "--quiet", "--on-exists", "replace", "--out", out.path(), photo});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // --quiet silences only the line of success. The missing input and the note on the lack of a
    // watermark must still be printed.
    const Finished failing = run({"--quiet", "--out", out.path(), sources.filePath("gone.jpg"), photo});
    EXPECT_TRUE(failing.err.contains("inputs left out")) << "a run that did not go well still says so";
    EXPECT_TRUE(failing.err.contains("ovelin-batch: no watermark: the photos are only converted"))
        << failing.err.toStdString();
}

// Hidden entries are not converted, but their number is told so that nobody misses them unawares.
// Only pictures and folders that the run would otherwise have taken are counted.
TEST(OvelinBatch, hiddenPicturesAndFoldersAreCountedInTheSummary)
{
    TemporaryFolder sources, out;
    writePhoto(sources.filePath("a.jpg"), 40, 30);
    writePhoto(sources.filePath(".hidden.jpg"), 40, 30);
    QFile(sources.filePath(".notes")).open(QIODevice::WriteOnly); // not a picture: not counted
    QDir(sources.path()).mkpath(".thumbnails");
    writePhoto(sources.filePath(".thumbnails/t.jpg"), 40, 30);
    QDir(sources.path()).mkpath("day");
    writePhoto(sources.filePath("day/.b.jpg"), 40, 30);
    // Without -r just .hidden.jpg counts, because sub-folders would not be entered anyway. With -r
    // come .thumbnails, counted once as a folder and not for the photo in it, and day/.b.jpg: 1 +
    // 1 + 1 = 3.
    const struct
    {
        QStringList options;
        int hidden;
    } cases[] = {
        {{}, 1}, // the top folder's hidden picture
        {{"-r"}, 3}, // and the dot-folder, and the hidden picture below
    };
    for (const auto &c : cases) {
        const Finished text = run(c.options
            + QStringList {"--text", "©", "--on-exists", "replace", "--out", out.path(), sources.path()});
        EXPECT_EQ(text.status, 0) << text.err.toStdString();
        EXPECT_TRUE(text.err.contains(QStringLiteral("(%1 hidden files or folders passed by)").arg(c.hidden)))
            << text.err.toStdString();
        const Finished json = run(c.options
            + QStringList {
                "--json", "--text", "©", "--on-exists", "replace", "--out", out.path(), sources.path()});
        const QJsonObject summary = QJsonDocument::fromJson(json.out.trimmed().split('\n').last().toUtf8())
                                        .object()["summary"]
                                        .toObject();
        EXPECT_EQ(summary["hidden"].toInt(), c.hidden);
    }
}

// The stage times are part of the JSON summary, or a line of text that appears even with --quiet,
// as it was asked for. Resizing and a text watermark are included so that resampling and drawing
// have work to measure.
TEST(OvelinBatch, timingsGiveEveryStageAndTheWorkDoneIsCounted)
{
    TemporaryFolder sources, out;
    const QString photo = writePhoto(sources.filePath("a.jpg"), 600, 400);
    const QStringList common
        = {"--text", "x", "--resize", "width:200", "--timings", "--out", out.path(), photo};
    const Finished json = run(QStringList {"--json"} + common);
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject timings = QJsonDocument::fromJson(json.out.trimmed().split('\n').last().toUtf8())
                                    .object()["summary"]
                                    .toObject()["timings"]
                                    .toObject();
    // QJsonObject::keys() is sorted by name, so the list here is alphabetical and not in the order
    // of the work.
    EXPECT_EQ(timings.keys(),
        (QStringList {"colour", "decode", "draw", "encode", "metadata", "read", "resample", "write"}));
    // Only these four stages are required to be above zero. For the others the presence of the key
    // is enough.
    for (const char *stage : {"decode", "resample", "draw", "encode"})
        EXPECT_GT(timings[stage].toDouble(), 0) << stage;

    const Finished text = run(QStringList {"--on-exists", "replace", "--quiet"} + common);
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.err.contains(QRegularExpression("seconds summed over the jobs: read [0-9.]+, decode")))
        << text.err.toStdString();
    const Finished untimed = run({"--on-exists", "replace", "--quiet", "--out", out.path(), photo});
    EXPECT_FALSE(untimed.err.contains("seconds summed")) << untimed.err.toStdString();
}

// The minimum is held against the short and the long side, whichever way the photo is turned. A
// photo below either limit is still converted but gets no watermark, and the summary counts it as
// unmarked.
TEST(OvelinBatch, photosSmallerThanTheMinimumSizeAreWrittenWithoutWatermarksAndCounted)
{
    TemporaryFolder sources, out;
    QStringList photos;
    // Below 100 on the short side, below 200 on the long side, and large enough.
    for (const QSize size : {QSize(300, 90), QSize(150, 120), QSize(120, 200)}) {
        QImage plain(size, QImage::Format_RGB32);
        plain.fill(QColor(30, 90, 150));
        photos << sources.filePath(QStringLiteral("%1x%2.png").arg(size.width()).arg(size.height()));
        ASSERT_TRUE(plain.save(photos.last()));
    }
    const QStringList layout = {"--text", "MARK", "--color", "white", "--height", "40", "--anchor", "center",
        "--min-size", "100x200", "--format", "png", "--out", out.path()};
    const Finished json = run(layout + QStringList {"--json"} + photos);
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(json.out.trimmed().split('\n').last().toUtf8())
                                    .object()["summary"]
                                    .toObject();
    EXPECT_EQ(summary["written"].toInt(), 3);
    EXPECT_EQ(summary["unmarked"].toInt(), 2);
    for (const QString &name : {"300x90.png", "150x120.png", "120x200.png"}) {
        SCOPED_TRACE(name.toStdString());
        const QImage written(out.filePath(name));
        ASSERT_FALSE(written.isNull());
        bool isMarked = false;
        // The sources are one flat colour and PNG keeps it, so a single pixel further away than
        // the tolerance of 4 proves a watermark. The search ends at the first one.
        for (int y = 0; y < written.height() && !isMarked; ++y)
            for (int x = 0; x < written.width() && !isMarked; ++x)
                isMarked = !TestImages::colourNear(written, x, y, QColor(30, 90, 150), 4);
        EXPECT_EQ(isMarked, name == QLatin1String("120x200.png"));
    }

    const Finished text = run(layout + QStringList {"--on-exists", "replace"} + photos);
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.err.contains("2 left without watermarks as too small")) << text.err.toStdString();
}

// An empty field does not fail the run, but the summary tells for each field how many photos it
// was empty on.
TEST(OvelinBatch, theSummaryCountsThePhotosOnWhichAFieldPrintedNothing)
{
    TemporaryFolder sources, out;
    const QString dated = writePhoto(sources.filePath("dated.jpg"), 80, 60);
    ASSERT_TRUE(TestMetadata::set(dated, {{"Exif.Photo.DateTimeOriginal", "2024:05:06 07:08:09"}}));
    const QString undated = writePhoto(sources.filePath("undated.jpg"), 80, 60);
    const QStringList layout = {"--text", "{DATE} {LENS} {NAME}", "--out", out.path(), dated, undated};
    const Finished json = run(QStringList {"--json"} + layout);
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(json.out.trimmed().split('\n').last().toUtf8())
                                    .object()["summary"]
                                    .toObject();
    // DATE is empty only on undated.jpg, which gives 1, and LENS on both photos, which gives 2.
    // NAME had a value on each and so is not listed.
    EXPECT_EQ(summary["emptyFields"].toObject(), (QJsonObject {{"DATE", 1}, {"LENS", 2}}));

    const Finished text = run(QStringList {"--on-exists", "replace"} + layout);
    EXPECT_EQ(text.status, 0);
    EXPECT_TRUE(text.err.contains("1 with the field DATE empty, 2 with the field LENS empty"))
        << text.err.toStdString();
}
