/*
 * Checks how lists of photos are read, first by calling KQPhotoLists::pathsIn on bytes in memory,
 * then by running ovelin-batch with lists on its standard input and in files. The runs go through
 * runOvelinBatch, which feeds the input and returns status and output. Good lists must keep the
 * order of the command line; bad ones must end the run with status 2 before the output folder is
 * made.
 */
#include "cli/KQPhotoLists.h"
#include "platform/KQNativePath.h"
#include "tests/cli/OvelinBatchProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// The names contain a space ("photo 0.png"), so a list split at spaces would fail the tests.
QStringList writePhotos(const TemporaryFolder &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << folder.filePath(QStringLiteral("photo %1.png").arg(i));
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(paths.last()));
    }
    return paths;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(KQPhotoLists, aListHoldsOnePathALineOrPathsEndedByNulBytes)
{
    using Separator = KQPhotoLists::Separator;
    struct Case
    {
        QByteArray list;
        Separator separator;
        QStringList paths;
    };
    // The NUL case gives its length because the literal would otherwise end at its first NUL: 12
    // bytes of name, a NUL, 5 bytes of name and two NULs make 20. Its newline stays part of the
    // name. The byte e9 alone isn't valid UTF-8, so the expected path is built from raw bytes.
    const Case cases[] = {
        {"a.jpg\n\nb c.jpg\n", Separator::Line, {"a.jpg", "b c.jpg"}},
        {"a.jpg\r\nb.jpg", Separator::Line, {"a.jpg", "b.jpg"}},
        {QByteArray("new\nline.jpg\0b.jpg\0\0", 20), Separator::Nul, {"new\nline.jpg", "b.jpg"}},
        {"", Separator::Line, {}},
        {"caf\xe9.jpg\n", Separator::Line, {KQNativePath::fromBytes("caf\xe9.jpg")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(KQPhotoLists::pathsIn(c.list, c.separator), c.paths);
    }
}

TEST(OvelinBatchPhotoLists, photosComeFromTheStandardInputAndFromListFilesInOrder)
{
    TemporaryFolder folder;
    const QStringList photos = writePhotos(folder, 4);
    const QString list = folder.filePath("list.txt");
    writeFile(list, (photos[2] + "\n\n" + photos[3] + "\n").toUtf8());

    // The inputs give photos 0, then 2 and 3 from the list, then 1, and {001} numbers them in that
    // order; the blank line in the list takes no number.
    const OvelinBatchFinished lines = runOvelinBatch(
        {"--dry-run", "--name", "{001}", "--out", folder.filePath("out"), "-", "@" + list, photos[1]},
        (photos[0] + "\n").toUtf8());
    EXPECT_EQ(lines.status, 0) << lines.err.toStdString();
    const QString out = folder.filePath("out");
    EXPECT_EQ(lines.out,
        QStringLiteral("%1 -> %5/001.jpg\n%2 -> %5/002.jpg\n%3 -> %5/003.jpg\n%4 -> %5/004.jpg\n")
            .arg(photos[0], photos[2], photos[3], photos[1], out));

    const OvelinBatchFinished nul
        = runOvelinBatch({"-0", "--out", out, "-"}, (photos[0] + '\0' + photos[1] + '\0').toUtf8());
    EXPECT_EQ(nul.status, 0) << nul.err.toStdString();
    // The list is exact, so it would also show files left behind by the dry run above.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"photo 0.jpg", "photo 1.jpg"}));
}

TEST(OvelinBatchPhotoLists, aListThatCannotBeReadIsABadCommandLine)
{
    TemporaryFolder folder;
    const QString empty = folder.filePath("empty.txt");
    writeFile(empty, "\n\n");
    struct Case
    {
        QStringList inputs;
        QString message;
    };
    // The first message stops before the system's own reason. /dev/zero never ends and holds no
    // line break, so only the limit on an entry's length can stop the reading.
    const Case cases[] = {
        {{"@" + folder.filePath("gone.txt")},
            "cannot read the list of photos " + folder.filePath("gone.txt") + ": "},
        {{"@" + folder.path()}, "it is a folder"},
        {{"@"}, "@ needs the list file's name"},
        {{"-", "-"}, "- (the standard input) can be given once"},
        {{"@" + empty}, "no photos given: the lists of photos are empty"},
        {{"@/dev/zero"}, "cannot read the list of photos /dev/zero: an entry is longer than 4096 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inputs.join(' ').toStdString());
        const OvelinBatchFinished run
            = runOvelinBatch(QStringList {"--out", folder.filePath("out")} + c.inputs);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // An endless list (yes | ovelin-batch -) is refused once it is too long, not read to the end.
    const OvelinBatchFinished endless
        = runOvelinBatch({"--out", folder.filePath("out"), "-"}, QByteArray("y\n").repeated(1'000'001));
    EXPECT_EQ(endless.status, 2);
    EXPECT_TRUE(endless.err.contains(
        "cannot read the photos of the standard input: it names more than 1000000 photos"))
        << endless.err.toStdString();
    // Holds for all the runs above, as each was given this same folder.
    EXPECT_FALSE(QFile::exists(folder.filePath("out")));
}
