/*
 * Checks how a path is judged before a decoder touches it. typeOfName looks at the name alone,
 * while probe looks at what is on disk and keeps the path, the size, whether the file can be
 * imported and, if not, the reason. KQImageSource::open takes such a probe, so a refusal found
 * there reaches the user with the same text. Named pipes stand among the samples because reading
 * one can block, which a wrong order of checks would turn into a hang.
 */
#include "platform/KQFileProbe.h"

#include "platform/KQImageSource.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// therefore ends this helper only, and the calling test runs on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
}

} // namespace

TEST(KQFileProbe, namesTheTypeByTheLowerCasedExtensionWithJpegForTheRest)
{
    const std::pair<const char *, KQFileType> cases[] = {
        {"photo.JPG", KQFileTypeJPEG},
        {"scan.TIF", KQFileTypeTIFF},
        {"scan.tiff", KQFileTypeTIFF},
        {"a.bmp", KQFileTypeBMP},
        {"a.Gif", KQFileTypeGIF},
        {"a.png", KQFileTypePNG},
        {"a.eps", KQFileTypeEPS},
        {"a.AI", KQFileTypeAI},
        {"logo.svg", KQFileTypeSVG},
        {"a.pdf", KQFileTypePDF},
        {"image.jpeg", KQFileTypeJPEG},
        {"clip.mov", KQFileTypeJPEG},
        {"no-extension", KQFileTypeJPEG},
        {"", KQFileTypeJPEG},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(KQFileProbe::typeOfName(name), type) << name;
}

TEST(KQFileProbe, acceptsRegularPictureFilesOnlyAndSaysWhyNot)
{
    TemporaryFolder folder;
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("red.png")));
    ASSERT_TRUE(red.save(folder.filePath("red-without-extension"), "PNG"));
    writeFile(folder.filePath("drawing.AI"), "not really a drawing"); // vector files go by name
    writeFile(folder.filePath("notes.txt"), "hello");
    writeFile(folder.filePath("words-without-extension"), "hello");
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.png"));
    ASSERT_EQ(mkfifo(folder.filePath("pipe-without-extension").toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(mkfifo(folder.filePath("pipe.png").toLocal8Bit().constData(), 0600), 0);

    struct Case
    {
        const char *name;
        bool isRegularFile;
        bool isImportable;
    };
    // Names without an extension are decided by content: the PNG bytes pass and "hello" does not.
    // A picture's extension does not help a folder, a missing file or a pipe.
    const Case cases[] = {
        {"red.png", true, true},
        {"red-without-extension", true, true},
        {"drawing.AI", true, true},
        {"notes.txt", true, false},
        {"words-without-extension", true, false},
        {"folder.png", false, false},
        {"missing.png", false, false},
        // Sniffing a pipe's contents would wait for a writer for ever.
        {"pipe-without-extension", false, false},
        {"pipe.png", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KQFileProbe probe = KQFileProbe::probe(folder.filePath(c.name));
        EXPECT_EQ(probe.path(), folder.filePath(c.name));
        EXPECT_EQ(probe.isRegularFile(), c.isRegularFile);
        EXPECT_EQ(probe.isImportable(), c.isImportable);
        // Taken together, the next two checks ask for an empty reason on an accepted file and one
        // that names the full path on a refused file.
        EXPECT_EQ(probe.reason().isEmpty(), c.isImportable);
        EXPECT_EQ(probe.reason().contains(folder.filePath(c.name)), !c.isImportable)
            << probe.reason().toStdString();
        // What is not a regular file reports a size of 0, even a folder, for which the system may
        // give another number.
        EXPECT_EQ(probe.byteSize(), c.isRegularFile ? QFileInfo(folder.filePath(c.name)).size() : 0);
    }
    EXPECT_FALSE(KQFileProbe::probe(QString()).isImportable());
    EXPECT_FALSE(KQFileProbe::probe(QString()).reason().isEmpty());
}

// The readers take the probe's word: what it found not to be a regular file
// is refused with its reason, without opening it.
TEST(KQFileProbe, letsTheDecodersRefuseAPipeWithoutWaitingOnIt)
{
    TemporaryFolder folder;
    const QString pipe = folder.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QString error;
    // Opening a pipe for reading blocks until a writer comes, so a mistake here would show as a
    // test that hangs, not as one that fails.
    EXPECT_EQ(KQImageSource::open(KQFileProbe::probe(pipe), &error), nullptr);
    EXPECT_EQ(error, KQFileProbe::probe(pipe).reason());
}
