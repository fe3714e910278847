/*
 * Runs ovelin-batch repeatedly into one output folder and checks what a later run makes of the
 * outputs and the run manifest left by an earlier one. Photos differ in width, so a test can tell
 * which photo an output came from without relying on its name. The helpers read the folder into a
 * map from name to width, leaving out the .ovelin-run. files, and take the counts from the summary
 * in the --json output. Between runs the tests add, delete, change or damage files, then compare
 * the folder with its earlier state.
 */
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/cli/OvelinBatchProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// A photo whose width tells it apart from the others of a test.
void writePhoto(
    const TemporaryFolder &folder, const QString &name, int width, const char *type = KQImageType::JPEG)
{
    const QString path = folder.filePath(name);
    // The section drops the last part of the path, so cam1/IMG_0001.JPG gets its folder cam1 made
    // before the picture is written.
    QDir().mkpath(path.section(u'/', 0, -2));
    EXPECT_TRUE(
        KQWriteImage(TestImages::quadrants(width, 30), path, type, {.quality = 0.9, .properties = {}}));
}

// Every output below folder (the run manifests left out) by the width of its picture.
std::map<QString, int> outputsIn(const QString &folder)
{
    std::map<QString, int> outputs;
    // Hidden files are listed too, so a dot file left behind by a run shows up as an unexpected
    // output.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        // next() has to come first: fileName() below speaks of the entry it has just returned.
        const QString path = it.next();
        if (it.fileName().startsWith(".ovelin-run."))
            continue;
        const auto source = KQImageSource::open(path);
        // An output that cannot be read is kept with width -1, so it shows as a wrong picture and
        // not as a missing one.
        outputs[QDir(folder).relativeFilePath(path)] = source ? source->imageSize(0).width() : -1;
    }
    return outputs;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject summaryOf(const OvelinBatchFinished &run)
{
    // The summary is on the last line. Without trimming, the closing line break would make that
    // last line an empty string.
    const QStringList lines = run.out.trimmed().split(u'\n');
    return QJsonDocument::fromJson(lines.last().toUtf8()).object().value("summary").toObject();
}

// Widths of the photos written, whatever their names.
std::multiset<int> widthsOf(const std::map<QString, int> &outputs)
{
    // A multiset, because a photo written twice under two names must show as its width twice. A
    // set would hide it.
    std::multiset<int> widths;
    for (const auto &[name, width] : outputs)
        widths.insert(width);
    return widths;
}

TEST(OvelinBatchRerun, skipWritesExactlyThePhotosWithoutAnOutputWhateverTheOrderAndCounters)
{
    struct Case
    {
        const char *what;
        QStringList options;
        // The number of these photos is also the number the second run must report as skipped.
        QList<std::pair<QString, int>> before; // photos of the first run: name and width
        std::pair<QString, int> added; // sorts before them
        // Only the BMP case sets this. The other two leave it out and write a JPEG.
        const char *addedType = KQImageType::JPEG;
    };
    // In each case the added photo upsets names given by position. In the first, a_dune.jpg sorts
    // before b.jpg, so plain counting would give it trip_001, which b.jpg already has. In the
    // second, three photos of one name meet in one folder. In the third, the two photos differ
    // only in their extension.
    const Case cases[] = {
        {"a counter", {"--name", "trip_{001}"}, {{"b.jpg", 41}, {"c.jpg", 42}, {"d.jpg", 43}},
            {"a_dune.jpg", 44}},
        {"a variant of one name", {"-r"}, {{"cam1/IMG_0001.JPG", 41}, {"cam2/IMG_0001.JPG", 42}},
            {"cam0/IMG_0001.JPG", 43}},
        {"a kept tree", {"--keep-tree", "-r"}, {{"day1/IMG_1.jpg", 41}}, {"day1/IMG_1.bmp", 42},
            KQImageType::BMP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder sources, out;
        for (const auto &[name, width] : c.before)
            writePhoto(sources, name, width);
        // All three runs use this same command, so only the added photo can change what they do.
        const QStringList command
            = c.options + QStringList {"--on-exists", "skip", "--json", "--out", out.path(), sources.path()};
        const OvelinBatchFinished first = runOvelinBatch(command);
        ASSERT_EQ(first.status, 0) << first.err.toStdString();
        const std::map<QString, int> written = outputsIn(out.path());
        // The bytes are kept besides the widths, since an output replaced by another picture of
        // the same width would pass a check of widths alone.
        std::map<QString, QByteArray> bytes;
        for (const auto &[name, width] : written)
            bytes[name] = bytesOf(out.filePath(name));

        writePhoto(sources, c.added.first, c.added.second, c.addedType);
        const OvelinBatchFinished again = runOvelinBatch(command);
        EXPECT_EQ(again.status, 0) << again.err.toStdString();
        EXPECT_EQ(summaryOf(again).value("written").toInt(), 1);
        EXPECT_EQ(summaryOf(again).value("skipped").toInt(), c.before.size());
        const std::map<QString, int> now = outputsIn(out.path());
        // For the first case this is 41, 42 and 43 from before plus 44 for the added photo. Names
        // are left out, as the new photo may get any free one.
        std::multiset<int> expected = widthsOf(written);
        expected.insert(c.added.second);
        EXPECT_EQ(widthsOf(now), expected) << "each photo once";
        for (const auto &[name, width] : written) {
            // at() throws when an earlier output has lost its name, which fails the test as well.
            EXPECT_EQ(now.at(name), width) << name.toStdString();
            EXPECT_EQ(bytesOf(out.filePath(name)), bytes[name]) << name.toStdString() << " written again";
        }

        // The photo added for the second run must now be known too, under whatever name it was
        // given.
        const OvelinBatchFinished third = runOvelinBatch(command);
        EXPECT_EQ(summaryOf(third).value("written").toInt(), 0) << "all there";
    }
}

TEST(OvelinBatchRerun, aDeletedOutputComesBackUnderItsNameAndUpdateRedrawsAChangedPhoto)
{
    TemporaryFolder sources, out;
    writePhoto(sources, "b.jpg", 41);
    writePhoto(sources, "c.jpg", 42);
    // Kept without --on-exists, so each later run can put its own choice in front.
    const QStringList names {"--name", "n_{001}", "--json", "--out", out.path(), sources.path()};
    ASSERT_EQ(runOvelinBatch(names).status, 0);
    ASSERT_EQ(outputsIn(out.path()), (std::map<QString, int> {{"n_001.jpg", 41}, {"n_002.jpg", 42}}));

    writePhoto(sources, "a.jpg", 43);
    // Only the picture goes. The manifest of the first run stays, and it is what can still tie
    // n_002 to c.jpg.
    QFile::remove(out.filePath("n_002.jpg"));
    const OvelinBatchFinished planned
        = runOvelinBatch(QStringList {"--on-exists", "skip", "--dry-run"} + names);
    EXPECT_EQ(planned.status, 0) << planned.err.toStdString();
    EXPECT_TRUE(planned.out.contains(out.filePath("n_002.jpg"))) << planned.out.toStdString();
    // b.jpg holds n_001, so a.jpg, now first in order, gets a variant of that name.
    EXPECT_TRUE(planned.out.contains(out.filePath("n_001_001.jpg"))) << "a takes a free name";
    // The one file is n_001.jpg, as n_002.jpg was deleted above.
    EXPECT_EQ(outputsIn(out.path()).size(), 1u) << "a dry run writes nothing";

    ASSERT_EQ(runOvelinBatch(QStringList {"--on-exists", "skip"} + names).status, 0);
    const std::map<QString, int> after = outputsIn(out.path());
    EXPECT_EQ(after.at("n_001.jpg"), 41);
    EXPECT_EQ(after.at("n_002.jpg"), 42) << "written again under its own name";
    // One output each for a.jpg, b.jpg and c.jpg.
    EXPECT_EQ(after.size(), 3u);

    // c changes: skip leaves its output, update draws it again into the same name.
    writePhoto(sources, "c.jpg", 45);
    QFile c(sources.filePath("c.jpg"));
    // setFileTime needs an open file, and ReadWrite opens it without emptying it as WriteOnly
    // would.
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    // A minute ahead, so the time differs from the earlier one even where the file system keeps
    // times coarsely.
    c.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    c.close();
    ASSERT_EQ(runOvelinBatch(QStringList {"--on-exists", "skip"} + names).status, 0);
    EXPECT_EQ(outputsIn(out.path()).at("n_002.jpg"), 42);
    const OvelinBatchFinished updated = runOvelinBatch(QStringList {"--on-exists", "update"} + names);
    EXPECT_EQ(updated.status, 0) << updated.err.toStdString();
    EXPECT_EQ(summaryOf(updated).value("written").toInt(), 1);
    EXPECT_EQ(outputsIn(out.path()).at("n_002.jpg"), 45);
    EXPECT_EQ(outputsIn(out.path()).size(), 3u);
    // A second update finds nothing to do, although the time of c.jpg still lies in the future: a
    // photo already redrawn must not count as changed again.
    EXPECT_EQ(
        summaryOf(runOvelinBatch(QStringList {"--on-exists", "update"} + names)).value("written").toInt(), 0);
}

TEST(OvelinBatchRerun, aMissingOrDamagedManifestFallsBackToTheNamesWithAWarning)
{
    // The first text is no JSON at all. The second is well formed, but its record names an output
    // outside the folder.
    const QByteArray damaged[] = {"{not json", R"({"format":"ovelin-run","version":1,"records":[
        {"source":"b.jpg","size":1,"modified":1,"output":"../outside.jpg","written":1}]})"};
    for (const QByteArray &manifest : damaged) {
        TemporaryFolder sources, out;
        writePhoto(sources, "b.jpg", 41);
        const QStringList command {"--on-exists", "skip", "--json", "--out", out.path(), sources.path()};
        ASSERT_EQ(runOvelinBatch(command).status, 0);
        // WriteOnly empties the manifest of the first run, so the damaged text is all the next run
        // finds.
        QFile file(out.filePath(".ovelin-run.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(manifest);
        // Closing writes out the buffered bytes before the next process reads the file.
        file.close();
        writePhoto(sources, "a.jpg", 42);
        const OvelinBatchFinished again = runOvelinBatch(command);
        EXPECT_EQ(again.status, 0) << again.err.toStdString();
        EXPECT_TRUE(again.err.contains("run manifest cannot be used")) << again.err.toStdString();
        // Without the manifest, b.jpg is still recognised by its name and only a.jpg is added.
        EXPECT_EQ(outputsIn(out.path()), (std::map<QString, int> {{"a.jpg", 42}, {"b.jpg", 41}}));
        EXPECT_FALSE(QFile::exists(out.filePath("../outside.jpg")));
    }

    TemporaryFolder sources, out;
    writePhoto(sources, "b.jpg", 41);
    writePhoto(out, "b.jpg", 20); // from a run before manifests
    const OvelinBatchFinished old
        = runOvelinBatch({"--on-exists", "skip", "--json", "--out", out.path(), sources.path()});
    EXPECT_TRUE(old.err.contains("no run manifest")) << old.err.toStdString();
    // The file there counts as the output of b.jpg by its name alone, though its width is 20 and
    // not 41.
    EXPECT_EQ(summaryOf(old).value("skipped").toInt(), 1);
}

TEST(OvelinBatchRerun, shardsWriteTheirOwnManifestPartsThatLaterRunsMerge)
{
    TemporaryFolder sources, out;
    for (const auto &[name, width] : {std::pair {"b.jpg", 41}, {"c.jpg", 42}, {"d.jpg", 43}})
        writePhoto(sources, name, width);
    // The source folder is left out, so --shard can be added before it.
    const QStringList command {"--name", "s_{001}", "--on-exists", "skip", "--json", "--out", out.path()};
    ASSERT_EQ(runOvelinBatch(command + QStringList {sources.path()}).status, 0);
    writePhoto(sources, "a.jpg", 44);
    // bb.jpg sorts between b.jpg and c.jpg, and a.jpg before them all, so the photos already
    // written change their places in the order.
    writePhoto(sources, "bb.jpg", 45);
    // The second share runs first, so neither may depend on the other having run.
    for (const QString shard : {"2/2", "1/2"}) {
        const OvelinBatchFinished run
            = runOvelinBatch(command + QStringList {"--shard", shard, sources.path()});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
    }
    EXPECT_TRUE(QFile::exists(out.filePath(".ovelin-run.1-of-2.json")));
    EXPECT_TRUE(QFile::exists(out.filePath(".ovelin-run.2-of-2.json")));
    // Five photos, five outputs: neither share drew an old photo again or left a new one out.
    EXPECT_EQ(widthsOf(outputsIn(out.path())), (std::multiset<int> {41, 42, 43, 44, 45}));

    // A run without --shard has to take in what both parts recorded, or it would write a.jpg and
    // bb.jpg again.
    const OvelinBatchFinished whole = runOvelinBatch(command + QStringList {sources.path()});
    EXPECT_EQ(summaryOf(whole).value("written").toInt(), 0) << whole.out.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath(".ovelin-run.1-of-2.json"))) << "merged into the manifest";
    EXPECT_EQ(widthsOf(outputsIn(out.path())), (std::multiset<int> {41, 42, 43, 44, 45}));
}

} // namespace
