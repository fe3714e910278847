/*
 * Checks that a batch split up with --shard writes the same files, byte for byte, as one run over
 * all the photos, whatever order the shards run in. The photos repeat their names across folders,
 * so a shard gets its names right only if it takes account of photos outside its own share.
 * Outputs are compared as maps from path to bytes, without the .ovelin-run. files. Two further
 * tests cover a file that was there before the run and a share with no photos.
 */
#include "tests/cli/OvelinBatchProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <map>

namespace {

// Seven photos whose names repeat across folders (so the run gives free
// variants), each of its own colours.
QString writePhotos(const TemporaryFolder &folder)
{
    // The photos get a folder of their own because the tests put their outputs beside it, where a
    // recursive run over the photos does not find them.
    const QString photos = folder.filePath("photos");
    const QStringList paths
        = {"a/p1.jpg", "a/p2.png", "a/p3.jpg", "b/p1.jpg", "b/p2.png", "b/p3.jpg", "p1.jpg"};
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = photos + u'/' + paths[i];
        QDir().mkpath(QFileInfo(path).path());
        // Widths run from 64 to 112 and hues from 0 to 300 in steps of 50, so an output drawn from
        // the wrong photo has other bytes.
        QImage image(64 + 8 * i, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(i * 50), 200, 200));
        // The painter is a temporary that ends with this statement, so the painting is finished
        // before the image is saved.
        QPainter(&image).fillRect(4, 4, 10 + 4 * i, 10, Qt::black);
        EXPECT_TRUE(image.save(path));
    }
    return photos;
}

// Every file below folder by its path there, with its bytes.
std::map<QString, QByteArray> filesIn(const QString &folder)
{
    std::map<QString, QByteArray> files;
    // Hidden and system entries are included, so anything a run leaves behind makes the maps
    // differ.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        // The iterator has to advance before fileName() below can name this entry.
        QFile file(it.next());
        if (it.fileName().startsWith(".ovelin-run."))
            continue; // a run's records, which differ between shards and one run
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
    }
    return files;
}

QJsonObject summaryOf(const QString &jsonLines)
{
    const QStringList lines = jsonLines.trimmed().split(u'\n');
    return QJsonDocument::fromJson(lines.last().toUtf8()).object().value("summary").toObject();
}

} // namespace

TEST(OvelinBatchShard, fourShardsInAnyOrderWriteIntoOneFolderWhatOneRunWrites)
{
    struct Case
    {
        const char *what;
        QStringList options;
    };
    // Each case needs numbers or names that hold for the whole batch. In the first the counter is
    // drawn into the picture, so a shard that began again at 1 would write other bytes.
    const Case cases[] = {
        {"names that repeat, counters in the watermark",
            {"--name", "{name}", "--text", "{COUNTER} {NAME}", "--height", "20"}},
        {"counters in the names", {"--name", "{001}-{name}", "--format", "png"}},
        {"a tree kept, existing outputs skipped", {"--keep-tree", "--on-exists", "skip", "--name", "{name}"}},
    };
    const QList<QList<int>> orders = {{1, 2, 3, 4}, {4, 2, 1, 3}};
    TemporaryFolder folder;
    const QString photos = writePhotos(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // c refers to an element of the array, so the difference is its index and the folders are
        // whole-0, whole-1 and whole-2.
        const QString whole = folder.filePath(QStringLiteral("whole-%1").arg(&c - cases));
        const OvelinBatchFinished one
            = runOvelinBatch(c.options + QStringList {"-r", "--out", whole, photos});
        ASSERT_EQ(one.status, 0) << one.err.toStdString();
        const std::map<QString, QByteArray> expected = filesIn(whole);
        // Seven outputs for seven photos. With fewer, equal maps below could hide a photo that
        // both ways lose.
        ASSERT_EQ(expected.size(), 7u);

        for (const QList<int> &order : orders) {
            // Each order has its own folder, such as whole-0-shards-4213, so the second starts
            // without the outputs of the first.
            const QString shared = whole
                + QStringLiteral("-shards-%1%2%3%4").arg(order[0]).arg(order[1]).arg(order[2]).arg(order[3]);
            qint64 photoCount = 0;
            for (const int shard : order) {
                const OvelinBatchFinished run = runOvelinBatch(c.options
                    + QStringList {"-r", "--json", "--shard", QStringLiteral("%1/4").arg(shard), "--out",
                        shared, photos});
                SCOPED_TRACE(QStringLiteral("shard %1: %2").arg(shard).arg(run.err).toStdString());
                ASSERT_EQ(run.status, 0);
                const QJsonObject summary = summaryOf(run.out);
                // A shard writes its whole share. Files of other shards already in the folder must
                // not make it skip a photo.
                EXPECT_EQ(summary.value("written").toInteger(), summary.value("photos").toInteger());
                photoCount += summary.value("photos").toInteger();
            }
            // Together with the equal files below, this shows that the shares neither overlap nor
            // leave a photo out.
            EXPECT_EQ(photoCount, 7);
            EXPECT_EQ(filesIn(shared), expected)
                << "shards in the order " << order[0] << order[1] << order[2] << order[3];
        }
    }
}

TEST(OvelinBatchShard, onlyAFileAtOneOfTheShardsOwnNamesCountsAsThereBefore)
{
    TemporaryFolder folder;
    const QString photos = writePhotos(folder);
    // A folder beside the photos, made here because the user's file has to be in it before the
    // first run.
    const QString out = folder.filePath("out");
    QDir().mkpath(out);
    // The user's own file, where the first photo (a/p1.jpg, shard 1 of 4) goes.
    QFile mine(out + "/p1.jpg");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();

    // Shard 4 meets p1.jpg only as a name of shard 1: its own photos are written.
    const OvelinBatchFinished fourth = runOvelinBatch({"-r", "--shard", "4/4", "--out", out, photos});
    EXPECT_EQ(fourth.status, 0) << fourth.err.toStdString();
    // The name follows from the photo's place in the whole batch, not from which files happen to
    // be in the folder.
    EXPECT_TRUE(QFile::exists(out + "/p1_002.jpg")); // the last photo: the third p1

    // Shard 1 stops at the user's file, as one run would, and keeps it.
    const OvelinBatchFinished first = runOvelinBatch({"-r", "--shard", "1/4", "--out", out, photos});
    // With no --on-exists given, a file in the way stops the run, and the status tells.
    EXPECT_EQ(first.status, 1);
    EXPECT_TRUE(first.err.contains("p1.jpg exists; stopped there")) << first.err.toStdString();
    EXPECT_EQ(filesIn(out).at("p1.jpg"), QByteArray("mine"));

    // The same share again, now allowed to write over the file.
    const OvelinBatchFinished replacing
        = runOvelinBatch({"-r", "--shard", "1/4", "--on-exists", "replace", "--out", out, photos});
    EXPECT_EQ(replacing.status, 0) << replacing.err.toStdString();
    EXPECT_NE(filesIn(out).at("p1.jpg"), QByteArray("mine"));
}

TEST(OvelinBatchShard, aShardWithoutPhotosSucceedsAndWritesNothing)
{
    TemporaryFolder folder;
    const QString photos = writePhotos(folder);
    // Not created here. If the run does not make it either, filesIn finds nothing and returns an
    // empty map.
    const QString out = folder.filePath("out");
    // 7 photos in 10 shares: the first share is empty.
    const OvelinBatchFinished run = runOvelinBatch({"-r", "--json", "--shard", "1/10", "--out", out, photos});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // A summary without this number would read as 0 too, so the exit status and the empty folder
    // are checked as well.
    EXPECT_EQ(summaryOf(run.out).value("photos").toInteger(), 0);
    EXPECT_TRUE(filesIn(out).empty());
}
