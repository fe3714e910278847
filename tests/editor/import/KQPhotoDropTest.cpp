/*
 * Checks which drags the editor accepts as an import and which paths it takes from them. A table
 * runs each kind of drag through the path list, the yes-or-no answer and the strip mark, which
 * have to agree. A second test covers a strip mark that carries another process's id.
 */
#include "import/KQPhotoDrop.h"

#include "tests/editor/PhotoBatch.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

TEST(KQPhotoDrop, takesDragsOfLocalFilesHoldingAPicture)
{
    QTemporaryDir folder;
    const QString photo = folder.filePath("a.jpg");
    const QString text = folder.filePath("notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    // Opening for writing creates the file, and the temporary QFile closes it at once, so the
    // "picture" is empty.
    QFile(photo).open(QIODevice::WriteOnly); // the extension is what counts
    const QUrl remote("https://example.org/b.jpg");

    struct Case
    {
        const char *name;
        QList<QUrl> urls;
        bool fromStrip;
        QStringList paths;
    };
    const Case cases[] = {
        {"a picture", {QUrl::fromLocalFile(photo)}, false, {photo}},
        {"a picture and a text, both handed on", {QUrl::fromLocalFile(text), QUrl::fromLocalFile(photo)},
            false, {text, photo}},
        {"text only", {QUrl::fromLocalFile(text)}, false, {}},
        {"a remote picture", {remote}, false, {}},
        {"our own strip's drag", {QUrl::fromLocalFile(photo)}, true, {}},
        {"nothing", {}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData mime;
        mime.setUrls(c.urls);
        if (c.fromStrip)
            KQPhotoDrop::markAsFromPhotoStrip(&mime);
        EXPECT_EQ(KQPhotoDrop::importablePaths(&mime), c.paths);
        // A drag is importable exactly when it yields paths, so this expectation is derived from
        // the same column.
        EXPECT_EQ(KQPhotoDrop::canImport(&mime), !c.paths.isEmpty());
        EXPECT_EQ(KQPhotoDrop::isFromPhotoStrip(&mime), c.fromStrip);
    }
    EXPECT_FALSE(KQPhotoDrop::canImport(nullptr));
}

TEST(KQPhotoDrop, takesAStripDragOfAnotherProcessAsFiles)
{
    QTemporaryDir folder;
    QFile(folder.filePath("a.jpg")).open(QIODevice::WriteOnly);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder.filePath("a.jpg"))});
    mime.setData("application/x-ovelin-photo-strip", "1"); // pid 1 is never a test
    // The mark's format alone is not enough: the id in it has to match this process, otherwise the
    // drag counts as ordinary files.
    EXPECT_FALSE(KQPhotoDrop::isFromPhotoStrip(&mime));
    EXPECT_TRUE(KQPhotoDrop::canImport(&mime));
}
