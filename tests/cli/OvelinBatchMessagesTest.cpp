// What ovelin-batch tells its user: each failure in the words of whoever
// found it, the import while it runs, and nothing from the libraries unasked.

#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Runs the built ovelin-batch as a child process, mostly on small pictures made on the spot in
// temporary folders, and checks the exit status and the exact wording it prints. A test saves its
// inputs with saveBytes, passes their paths to runBatch and reads the Finished it gets back; with
// --json, jsonLines first sorts the output into photos and summary. In these tests status 0 goes
// with a run that did its work, 1 with photos that failed and 2 with a refused command line or
// output folder. The tests share no state, but two runs within one test may share an output
// folder.
struct Finished
{
    int status = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, for at most 60 seconds; a run that takes longer fails the test
// here, though the caller still goes on with what was returned. A crash gives status -1, which
// can't be mistaken for the 0, 1 or 2 the tests expect.
Finished runBatch(const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(OVELIN_BATCH_EXECUTABLE), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError())};
}

// Returns the full path, ready to be used as an argument. The bytes reach the disk when the QFile
// is destroyed on return, so the file is complete before a run is started on it. The check is an
// EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
QString saveBytes(const TemporaryFolder &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// The JSON lines of a run: each photo's by its source, and the summary.
struct JsonRun
{
    QMap<QString, QJsonObject> photos;
    QJsonObject summary;
};

// Sorts by key, not by position: an object with "summary" is the summary, any other is a photo. A
// line that isn't a JSON object parses to an empty one and lands under the empty source, and of
// two lines with the same source the later one stays.
JsonRun jsonLines(const QString &out)
{
    JsonRun run;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        if (object.contains("summary"))
            run.summary = object.value("summary").toObject();
        else
            run.photos.insert(object.value("source").toString(), object);
    }
    return run;
}

} // namespace

TEST(OvelinBatchMessages, eachPhotoThatCannotBeReadFailsWithItsDecodersReason)
{
    TemporaryFolder sources, out;
    const QByteArray jpeg = KQEncodeImage(TestImages::quadrants(300, 200), KQImageType::JPEG);
    QByteArray png = KQEncodeImage(TestImages::quadrants(40, 30), KQImageType::PNG);
    // A PNG chunk is a length, a four-letter type, the data and a checksum. IEND has no data, so
    // the byte 4 after the start of its name is the first of the checksum. XOR with a value other
    // than zero is sure to change it.
    png[png.indexOf("IEND") + 4] = char(png[png.indexOf("IEND") + 4] ^ 0x5a);
    QByteArray badHeader = KQEncodeImage(TestImages::quadrants(40, 30), KQImageType::PNG);
    // IHDR holds 13 bytes of data, so its checksum starts 4 + 13 = 17 bytes after the start of the
    // name. The header's own fields stay intact and only the checksum disagrees.
    badHeader[badHeader.indexOf("IHDR") + 4 + 13]
        = char(badHeader[badHeader.indexOf("IHDR") + 4 + 13] ^ 0x5a);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    // The reasons are compared whole, so a change of wording in the program has to be made here
    // too. The SVG's view box is 1e9 units wide, far over the limit of 1000000 that its message
    // names.
    const Case cases[] = {
        {"empty.jpg", {}, "not a picture: the file is empty"},
        {"notes.jpg", "not a photo at all\n", "not a picture: the file holds text"},
        {"cut.jpg", jpeg.left(jpeg.size() / 2), "the JPEG data ends early"},
        {"bad-end-checksum.png", png, "the PNG data is damaged: its IEND chunk fails its checksum"},
        {"bad-header-checksum.png", badHeader, "the PNG data is damaged: its IHDR chunk fails its checksum"},
        {"huge-view-box.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1e9 1e9"><rect width="9" height="9"/></svg>)",
            "the SVG document is refused: the view box is larger than 1000000 units"},
    };
    QStringList arguments {"--json", "--text", "x", "--out", out.path()};
    for (const Case &c : cases)
        arguments << saveBytes(sources, c.name, c.bytes);
    const Finished finished = runBatch(arguments);
    EXPECT_EQ(finished.status, 1);

    const JsonRun run = jsonLines(finished.out);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The key must be the very path that was passed as argument. If the photo has no line,
        // value() gives an empty object and the status check below fails with an empty string
        // instead of crashing.
        const QJsonObject photo = run.photos.value(sources.filePath(c.name));
        EXPECT_EQ(photo.value("status").toString(), "failed");
        EXPECT_EQ(photo.value("reason").toString(), c.reason);
    }
    // A picture that could not be read has no size to report, so a size of nothing must not turn
    // up in the messages.
    EXPECT_FALSE(finished.err.contains("0 × 0")) << finished.err.toStdString();
    EXPECT_FALSE(finished.err.contains("libpng")) << "said once, by the run: " << finished.err.toStdString();
}

TEST(OvelinBatchMessages, cutPicturesNameTheirFormatAndEveryInputLeftOutHasAJsonLine)
{
    TemporaryFolder sources, out;
    const QByteArray tiff = KQEncodeImage(TestImages::quadrants(300, 200), KQImageType::TIFF);
    const QByteArray webp = KQEncodeImage(TestImages::quadrants(300, 200), KQImageType::WebP);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reason; // how it starts
    };
    // Only the start of the reason is fixed, as what follows may differ with the place of the cut.
    // The first 100 bytes of the TIFF are far less than a 300 by 200 picture needs.
    const Case cases[] = {
        {"cut.tif", tiff.left(tiff.size() / 2), "the TIFF data is damaged"},
        {"header-only.tif", tiff.left(100), "the TIFF data is damaged"},
        {"cut.webp", webp.left(webp.size() / 2), "the WEBP data is damaged"},
    };
    // gone.jpg is named but never saved, so it stands for an input that doesn't exist, next to
    // three that exist but are cut.
    QStringList arguments {"--json", "--out", out.path(), sources.filePath("gone.jpg")};
    for (const Case &c : cases)
        arguments << saveBytes(sources, c.name, c.bytes);
    const Finished finished = runBatch(arguments);
    EXPECT_EQ(finished.status, 1);
    // Two spaces in a row are what the sentence would show if the format's name were empty.
    EXPECT_FALSE(finished.err.contains("the  data")) << finished.err.toStdString();

    // A file the import leaves out has its line as a photo that fails has
    // (a frame's by the frame's path, below its file's).
    const JsonRun run = jsonLines(finished.out);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = sources.filePath(c.name);
        QJsonObject photo = run.photos.value(file);
        // Looks for a frame's line only when the file has none of its own, and stops at the first
        // one found. The slash limits the match to paths below the file, so that another file
        // whose name merely begins the same way isn't taken.
        for (auto it = run.photos.begin(); photo.isEmpty() && it != run.photos.end(); ++it) {
            if (it.key().startsWith(file + u'/'))
                photo = it.value();
        }
        const QString status = photo.value("status").toString();
        // Either status will do: the cut may be noticed during the import, which leaves the file
        // out, or later, when the photo fails.
        EXPECT_TRUE(status == "failed" || status == "left out") << status.toStdString();
        EXPECT_TRUE(photo.value("reason").toString().startsWith(c.reason))
            << photo.value("reason").toString().toStdString();
    }
    const QJsonObject gone = run.photos.value(sources.filePath("gone.jpg"));
    EXPECT_EQ(gone.value("status").toString(), "left out");
    EXPECT_EQ(gone.value("reason").toString(), "no such file or folder");
}

TEST(OvelinBatchMessages, anOutputFolderThatCannotBeMadeSaysWhy)
{
    TemporaryFolder sources;
    const QString photo
        = saveBytes(sources, "a.jpg", KQEncodeImage(TestImages::quadrants(8, 8), KQImageType::JPEG));
    const QString loop = sources.filePath("loop"), dangling = sources.filePath("dangling");
    // QFile::link takes the target first and the link's name second. So loop points to loop-back,
    // which isn't there yet, and the next call makes loop-back point to loop, which closes the
    // circle. These are ASSERTs because the cases below mean nothing without the links.
    ASSERT_TRUE(QFile::link(sources.filePath("loop-back"), loop));
    ASSERT_TRUE(QFile::link(loop, sources.filePath("loop-back")));
    ASSERT_TRUE(QFile::link(sources.filePath("gone"), dangling));
    const struct
    {
        QString out;
        QString reason;
    } cases[] = {
        {photo + "/out", "Not a directory"},
        {loop, "it is a symbolic link in a loop of links"},
        {dangling, "it is a symbolic link to " + sources.filePath("gone") + ", which is not there"},
    };
    // The first case puts the folder below a regular file, so the reason is the system's own. The
    // two-argument arg() fills both places in one pass, so a percent sign in a path is not taken
    // for a place marker.
    for (const auto &c : cases) {
        const Finished finished = runBatch({"--out", c.out, photo});
        EXPECT_EQ(finished.status, 2);
        EXPECT_TRUE(finished.err.contains(
            QStringLiteral("cannot make the output folder %1: %2").arg(c.out, c.reason)))
            << finished.err.toStdString();
    }
}

TEST(OvelinBatchMessages, aPictureDrawnWithoutItsTextOrFiltersIsWrittenWithANote)
{
    TemporaryFolder sources;
    TemporaryFolder out;
    // The rectangle refers to an empty filter and there is a text element too, so the note has to
    // name both things left out. The picture is still written, and the status stays 0.
    const QString svg = saveBytes(sources, "label.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><defs><filter id=\"f\"/></defs>"
        "<rect width=\"20\" height=\"10\" fill=\"#ff0000\" filter=\"url(#f)\"/><text>A</text></svg>");
    const Finished finished = runBatch({"--out", out.path(), "--format", "png", svg});
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath("label.png")));
    EXPECT_TRUE(finished.err.contains(QStringLiteral("%1: drawn without its text and filters").arg(svg)))
        << finished.err.toStdString();
}

TEST(OvelinBatchMessages, theJsonSummaryListsThePicturesDrawnInPart)
{
    TemporaryFolder sources;
    TemporaryFolder out;
    const QString partly = saveBytes(sources, "label.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
        "<rect width=\"20\" height=\"10\" fill=\"#ff0000\"/><text>A</text></svg>");
    const QString whole = saveBytes(sources, "box.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
        "<rect width=\"20\" height=\"10\" fill=\"#0000ff\"/></svg>");
    const Finished finished = runBatch({"--json", "--out", out.path(), "--format", "png", partly, whole});
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const JsonRun run = jsonLines(finished.out);
    // The whole array is compared, so a note about box.svg would fail the test as well. A picture
    // drawn in part still counts as written, not as skipped.
    EXPECT_EQ(run.summary.value("notes").toArray(),
        QJsonArray {QStringLiteral("%1: drawn without its text").arg(partly)});
    EXPECT_EQ(run.summary.value("written").toInt(), 2);
    EXPECT_EQ(run.summary.value("inputsSkipped").toInt(), 0);
    EXPECT_EQ(run.photos.value(partly).value("status").toString(), "written");
    EXPECT_FALSE(run.photos.value(partly).contains("warnings"));

    // box.png is already in the folder from the first run, hence the replace. With nothing to
    // note, the summary must lack the "notes" key altogether, not hold an empty array.
    const Finished clean
        = runBatch({"--json", "--on-exists", "replace", "--out", out.path(), "--format", "png", whole});
    ASSERT_EQ(clean.status, 0) << clean.err.toStdString();
    EXPECT_FALSE(jsonLines(clean.out).summary.contains("notes")) << clean.out.toStdString();
}

TEST(OvelinBatchMessages, libtiffSpeaksOnlyWhenDebugging)
{
    TemporaryFolder out;
    const QString tiff = QStringLiteral(OVELIN_TEST_DATA_DIR "/platform/unknown-tag-warns.tif");
    const Finished quiet = runBatch({"--format", "tiff", "--out", out.path(), tiff});
    EXPECT_EQ(quiet.status, 0) << quiet.err.toStdString();
    // The comparison is case-sensitive: it catches libtiff's function names, such as
    // TIFFReadDirectory, but not the .tif of the input's own path.
    EXPECT_FALSE(quiet.err.contains("TIFF")) << quiet.err.toStdString();

    // Starts from a copy of the current environment, so the two runs differ in this variable and
    // not in things such as PATH.
    QProcessEnvironment debugging = QProcessEnvironment::systemEnvironment();
    debugging.insert("OVELIN_DEBUG", "1");
    const Finished told = runBatch({"--on-exists", "replace", "--out", out.path(), tiff}, debugging);
    EXPECT_EQ(told.status, 0);
    EXPECT_TRUE(told.err.contains("libtiff warning: TIFFReadDirectory: Unknown field with tag 65000"))
        << told.err.toStdString();
}

// Reading drawn files takes the longest here: the summary's time covers it,
// and a terminal shows it.
TEST(OvelinBatchMessages, theImportIsShownAndCountedInTheRunsTime)
{
    TemporaryFolder sources, out;
    // Many shapes: reading each file takes its time even though a batch run
    // draws it only when it writes it.
    QByteArray shapes;
    // Lays the circles out in rows of 100: number 250 gets cx 50 and cy 2, and the last, 1999,
    // gets cx 99 and cy 19.
    for (int i = 0; i < 2000; ++i)
        shapes += QStringLiteral(R"(<circle cx="%1" cy="%2" r="3"/>)").arg(i % 100).arg(i / 100).toUtf8();
    for (int i = 0; i < 20; ++i)
        saveBytes(sources, QStringLiteral("logo%1.svg").arg(i),
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
            R"(<rect width="100" height="100" fill="#884422"/>)"
                + shapes + "</svg>");
    QElapsedTimer clock;
    clock.start();
    const Finished finished = runBatch({"--json", "--dry-run", "--out", out.path(), sources.path()});
    const double wall = clock.elapsed() / 1000.0;
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const JsonRun run = jsonLines(finished.out);
    EXPECT_EQ(run.summary.value("planned").toInt(), 20);
    // The clock also covers the start of the process, so the summary's time is a little shorter
    // than wall. Half leaves room for that: if wall is 3 s, the summary must say more than 1.5 s,
    // which it wouldn't if counting began after the import.
    EXPECT_GT(run.summary.value("seconds").toDouble(), wall / 2)
        << "the run took " << wall << " s; the import is most of it";

    // Under a terminal (script gives it one) the photos being read are counted.
    QProcess terminal;
    // script passes the command to a shell, hence the single quotes around the paths, which must
    // not contain such a quote themselves. The recording goes to /dev/null; the test reads the
    // copy that script prints.
    terminal.start("script",
        {"-qec",
            QStringLiteral("'%1' --dry-run --out '%2' '%3'")
                .arg(QStringLiteral(OVELIN_BATCH_EXECUTABLE), out.path(), sources.path()),
            "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    const QString screen = QString::fromLocal8Bit(terminal.readAllStandardOutput());
    // Ending at "logo" leaves open which of the twenty files is read first.
    EXPECT_TRUE(screen.contains("reading photos: 1  " + sources.filePath("logo"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains("20/20")) << screen.toStdString();
}

TEST(OvelinBatchMessages, aFontThatIsNotInstalledIsDrawnWithItsStandInAndVerboseNamesIt)
{
    TemporaryFolder sources, out;
    const QString photo
        = saveBytes(sources, "a.jpg", KQEncodeImage(TestImages::quadrants(80, 60), KQImageType::JPEG));
    // Needs a system without Helvetica where Nimbus Sans stands in for it. The message quotes the
    // text as it was typed, with {NAME} not filled in.
    const Finished finished = runBatch(
        {"--verbose", "--text", "© {NAME}", "--font", "Helvetica:Bold", "--out", out.path(), photo});
    EXPECT_EQ(finished.status, 0) << finished.err.toStdString();
    EXPECT_TRUE(finished.err.contains("the text “© {NAME}” is drawn in Nimbus Sans Bold"))
        << finished.err.toStdString();

    const Finished refused
        = runBatch({"--text", "x", "--font", "No Such Family 42", "--out", out.path(), photo});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("no font family “No Such Family 42” is installed"))
        << refused.err.toStdString();
}
