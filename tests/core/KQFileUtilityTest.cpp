/*
 * Checks the file helpers against real files made in a temporary folder: type codes and output
 * identifiers by extension, which files count as pictures, free output names, and folder listings.
 * Extension lookups are pure string work and need no file, while the picture test also depends on
 * what is on disk. Two helpers write either arbitrary bytes or a real PNG, so that a name and its
 * content can disagree on purpose.
 */
#include "core/Utility/KQFileUtility.h"

#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A failed assertion here leaves only this helper, not the calling test. The file is closed, and
// its bytes flushed, when the QFile goes out of scope.
void touch(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void writePng(const QString &path)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The format is named because one caller passes a path without an extension, from which QImage
    // could not guess it.
    ASSERT_TRUE(image.save(path, "PNG"));
}

} // namespace

TEST(KQFileTypeCode, mapsLowerCasedExtensionsAndDefaultsToJpeg)
{
    // Code 3 is both the JPEG code and the fallback, so an unknown extension, a missing one and an
    // empty path cannot be told apart from a JPEG by the result.
    const struct
    {
        const char *path;
        int code;
    } cases[] = {
        {"photo.JPG", 3},
        {"scan.TIF", 0},
        {"scan.tiff", 0},
        {"a.bmp", 1},
        {"a.gif", 2},
        {"a.png", 4},
        {"a.eps", 8},
        {"a.ai", 9},
        {"logo.svg", 10},
        {"a.PDF", 11},
        {"image.jpeg", 3},
        {"clip.mov", 3},
        {"noext", 3},
        {"", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KQFileTypeCode(c.path), c.code);
    }
}

TEST(KQOutputTypeIdentifier, knowsTheFourOutputExtensionsOnly)
{
    EXPECT_STREQ(KQOutputTypeIdentifier("/out/a.JPG"), "public.jpeg");
    EXPECT_STREQ(KQOutputTypeIdentifier("/out/a.png"), "public.png");
    EXPECT_STREQ(KQOutputTypeIdentifier("/out/a.bmp"), "com.microsoft.bmp");
    EXPECT_STREQ(KQOutputTypeIdentifier("/out/a.tiff"), "public.tiff");
    // Matching is exact apart from case: "jpeg" and "tif" get no identifier here, although
    // KQFileTypeCode gives "tif" the same code as "tiff". Callers must be ready for a null
    // pointer.
    EXPECT_EQ(KQOutputTypeIdentifier("/out/a.jpeg"), nullptr);
    EXPECT_EQ(KQOutputTypeIdentifier("/out/a.tif"), nullptr);
}

TEST(KQIsImportablePicture, acceptsDecodableFilesAndVectorExtensionsOnly)
{
    TemporaryFolder folder;
    // A folder with a picture's name shows that the extension alone does not make something
    // importable.
    QDir(folder.path()).mkdir("x.png");
    // Vector files are accepted by extension, in either case, without their content having to
    // decode.
    touch(folder.filePath("drawing.AI"), "not really illustrator");
    touch(folder.filePath("notes.txt"), "hello");
    touch(folder.filePath("notes.xyz"), "hello");
    writePng(folder.filePath("red.png"));
    // Here only the content can tell that it is a picture.
    writePng(folder.filePath("red-without-extension"));

    EXPECT_FALSE(KQIsImportablePicture(folder.filePath("x.png")));
    EXPECT_TRUE(KQIsImportablePicture(folder.filePath("drawing.AI")));
    EXPECT_FALSE(KQIsImportablePicture(folder.filePath("notes.txt")));
    EXPECT_FALSE(KQIsImportablePicture(folder.filePath("notes.xyz")));
    EXPECT_TRUE(KQIsImportablePicture(folder.filePath("red.png")));
    EXPECT_TRUE(KQIsImportablePicture(folder.filePath("red-without-extension")));
    EXPECT_FALSE(KQIsImportablePicture(folder.filePath("missing.png")));
    EXPECT_FALSE(KQIsImportablePicture(QString()));

    EXPECT_FALSE(KQContainsImportablePicture({}));
    EXPECT_FALSE(KQContainsImportablePicture({folder.filePath("notes.txt")}));
    // One importable file among others is enough.
    EXPECT_TRUE(KQContainsImportablePicture({folder.filePath("notes.txt"), folder.filePath("red.png")}));
}

TEST(KQFreeOutputPath, takesThePlainNameOrTheFirstFreeNumberedOne)
{
    TemporaryFolder folder;
    const QString dir = folder.path();
    EXPECT_EQ(KQFreeOutputPath(dir, "a", "png"), dir + "/a.png");
    touch(dir + "/a.png");
    // With a.png and a_001.png both taken, the search moves on to a_002.png.
    touch(dir + "/a_001.png");
    EXPECT_EQ(KQFreeOutputPath(dir, "a", "png"), dir + "/a_002.png");
    // Together with the two files made below, this takes the plain name and all numbers from 001
    // to 999. The next name is b_1000, so three digits are a minimum width and not a limit.
    for (int n = 2; n <= 999; ++n)
        touch(QStringLiteral("%1/b_%2.jpg").arg(dir).arg(n, 3, 10, QLatin1Char('0')));
    touch(dir + "/b.jpg");
    touch(dir + "/b_001.jpg");
    EXPECT_EQ(KQFreeOutputPath(dir, "b", "jpg"), dir + "/b_1000.jpg");
}

TEST(KQFilesInFolder, filtersByExtensionCaseInsensitivelyAndSkipsHiddenFiles)
{
    TemporaryFolder folder;
    QDir dir(folder.path());
    dir.mkpath("Group/Profile one");
    touch(folder.filePath("Group/Profile one/info.xml"));
    // This file lies two levels down, so the later search for "jpg" without subfolders must leave
    // it out and find top.jpg only.
    touch(folder.filePath("Group/Profile one/preview.JPG"));
    touch(folder.filePath(".hidden.xml"));
    touch(folder.filePath("top.jpg"));

    // The filter is given in upper case and the file has it in lower case. The hidden file matches
    // the extension too, yet must not appear.
    const QStringList xml = KQFilesInFolder(folder.path(), "XML", true);
    EXPECT_EQ(xml, QStringList {folder.filePath("Group/Profile one/info.xml")});
    EXPECT_TRUE(KQFilesInFolder(folder.path(), "xml", false).isEmpty());
    EXPECT_EQ(KQFilesInFolder(folder.path(), "jpg", false), QStringList {folder.filePath("top.jpg")});

    const QStringList all = KQFilesInFolder(folder.path(), "*", false);
    EXPECT_TRUE(all.contains(folder.filePath("Group"))); // folders count too
    EXPECT_FALSE(all.contains(folder.filePath(".hidden.xml")));
    EXPECT_TRUE(KQFilesInFolder(folder.filePath("missing"), "*", true).isEmpty());
}

TEST(KQPicturesInFolder, findsPicturesAtAnyDepth)
{
    TemporaryFolder folder;
    QDir(folder.path()).mkpath("a/b");
    writePng(folder.filePath("a/b/deep.png"));
    writePng(folder.filePath("top.png"));
    touch(folder.filePath("a/readme.txt"));

    QStringList found = KQPicturesInFolder(folder.path());
    // Sorted because the order in which a folder is walked is not part of what is tested.
    found.sort();
    EXPECT_EQ(found, (QStringList {folder.filePath("a/b/deep.png"), folder.filePath("top.png")}));
    EXPECT_TRUE(KQPicturesInFolder(folder.filePath("missing")).isEmpty());
}
