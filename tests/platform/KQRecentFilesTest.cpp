/*
 * Tests the list of recently used files that desktop applications share as one XBEL file. Entries
 * are added under an application's name and command, then read back per application, and the
 * written XML is inspected as well. The list belongs to other programs too, so the tests insist
 * that their entries and metadata survive an addition, and that a list which cannot be parsed is
 * not overwritten.
 */
#include "platform/KQRecentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// As another desktop application writes it: a photo of its own, one that
// both use, and metadata this class knows nothing of.
const char *sharedList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="%1" added="2026-12-01T10:00:00.000000Z" modified="2026-12-01T10:00:00.000000Z" visited="2026-12-01T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="image/jpeg"/>
        <bookmark:groups><bookmark:group>Graphics</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="Image Viewer" exec="&apos;viewer %u&apos;" modified="2026-12-01T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="%2" added="2026-12-02T10:00:00.000000Z" modified="2026-12-02T10:00:00.000000Z" visited="2026-12-02T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="image/jpeg"/>
        <bookmark:applications>
          <bookmark:application name="Image Viewer" exec="&apos;viewer %u&apos;" modified="2026-12-02T10:00:00.000000Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// Creates an empty file, because entries whose file does not exist are left out of the results.
// The absolute path returned is the form the entries are compared with. The check is an EXPECT,
// since an ASSERT cannot be used in a function that returns a value.
QString touch(const QTemporaryDir &folder, const QString &name)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return QFileInfo(file).absoluteFilePath();
}

QStringList pathsOf(const QList<KQRecentFiles::Entry> &entries)
{
    QStringList paths;
    for (const KQRecentFiles::Entry &entry : entries)
        paths << entry.path;
    return paths;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(KQRecentFiles, aNewListHoldsWhatWasUsedNewestFirstAndLeavesOutFilesGoneSince)
{
    QTemporaryDir folder;
    // The space in the second name checks that a path survives being turned into a URL and back.
    const QString a = touch(folder, "a.jpg"), b = touch(folder, "b b.png"), c = touch(folder, "c.tif");
    // The data folder does not exist yet, so the first addition has to create it.
    KQRecentFiles recent(folder.filePath("data/recently-used.xbel"));
    QString error;
    ASSERT_TRUE(recent.add({a}, "Ovelin", "'ovelin %u'", &error)) << error.toStdString();
    // The pauses give the additions different times; without them the order of newest first could
    // be undecided.
    QThread::msleep(5);
    ASSERT_TRUE(recent.add({b, c}, "Ovelin", "'ovelin %u'", &error)) << error.toStdString();
    QThread::msleep(5);
    // Using the first file again must move it to the front without a second entry, so three paths
    // remain after four uses.
    ASSERT_TRUE(recent.add({a}, "Ovelin", "'ovelin %u'", &error)) << error.toStdString();
    const QStringList newest = pathsOf(recent.entriesOf("Ovelin", 10));
    ASSERT_EQ(newest.size(), 3);
    EXPECT_EQ(newest.first(), a);
    EXPECT_TRUE(newest.contains(b) && newest.contains(c));
    EXPECT_EQ(recent.entriesOf("Ovelin", 1).size(), 1);
    EXPECT_TRUE(recent.entriesOf("Image Viewer", 10).isEmpty());
    // The entry is still in the list at this point; only the file itself is gone, and that must be
    // enough to hide it.
    QFile::remove(c);
    EXPECT_FALSE(pathsOf(recent.entriesOf("Ovelin", 10)).contains(c));
    EXPECT_TRUE(
        contentOf(folder.filePath("data/recently-used.xbel")).contains("mime:mime-type type=\"image/png\""));
}

TEST(KQRecentFiles, anotherApplicationsEntriesAndMetadataStayAsTheyWere)
{
    QTemporaryDir folder;
    const QString theirs = touch(folder, "theirs.jpg"), shared = touch(folder, "shared.jpg");
    const QString listPath = folder.filePath("recently-used.xbel");
    {
        // The inner scope closes the file, and so flushes it, before the list is read.
        QFile file(listPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both URLs go into a single arg call. With two calls in a row, a percent escape such as
        // %20 in the first URL could be taken for a place marker by the second.
        file.write(QString::fromUtf8(sharedList)
                       .arg(QUrl::fromLocalFile(theirs).toString(QUrl::FullyEncoded),
                           QUrl::fromLocalFile(shared).toString(QUrl::FullyEncoded))
                       .toUtf8());
    }
    KQRecentFiles recent(listPath);
    QString error;
    ASSERT_TRUE(recent.add({shared}, "Ovelin", "'ovelin %u'", &error)) << error.toStdString();
    // The repeated addition should raise the count of the existing application entry to 2 instead
    // of adding another.
    ASSERT_TRUE(recent.add({shared}, "Ovelin", "'ovelin %u'", &error)) << error.toStdString();

    EXPECT_EQ(pathsOf(recent.entriesOf("Ovelin", 10)), QStringList {shared});
    // The shared photo now belongs to both applications, so the other one must still see its two
    // files.
    EXPECT_EQ(pathsOf(recent.entriesOf("Image Viewer", 10)).size(), 2);
    const QByteArray written = contentOf(listPath);
    EXPECT_TRUE(written.contains("<bookmark:group>Graphics</bookmark:group>")) << written.toStdString();
    EXPECT_TRUE(written.contains("added=\"2026-12-02T10:00:00.000000Z\"")) << "the first use is kept";
    EXPECT_TRUE(written.contains("modified=\"2026-12-01T10:00:00.000000Z\" count=\"3\""))
        << "the other application's own entry is kept";
    EXPECT_TRUE(written.contains("name=\"Ovelin\" exec=\"'ovelin %u'\"")) << written.toStdString();
    EXPECT_TRUE(written.contains("count=\"2\"")) << "a second use counts";
    // Still two bookmarks: the shared file's own bookmark was extended, not duplicated.
    EXPECT_EQ(written.count("<bookmark href="), 2);
}

TEST(KQRecentFiles, aListThatCannotBeReadIsLeftAsItIs)
{
    QTemporaryDir folder;
    const QString listPath = folder.filePath("recently-used.xbel");
    // The text breaks off inside a start tag, so no parser can accept it as complete XML.
    const QByteArray damaged = "<?xml version=\"1.0\"?><xbel version=\"1.0\"><bookmark href=\"file:///x\"";
    {
        QFile file(listPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    KQRecentFiles recent(listPath);
    QString error;
    EXPECT_FALSE(recent.add({touch(folder, "a.jpg")}, "Ovelin", "'ovelin %u'", &error));
    EXPECT_TRUE(error.contains("recent files")) << error.toStdString();
    // The bytes must be identical after the failed addition, because rewriting the list would lose
    // what other applications had stored there.
    EXPECT_EQ(contentOf(listPath), damaged);
    EXPECT_TRUE(recent.entriesOf("Ovelin", 10).isEmpty());
}
