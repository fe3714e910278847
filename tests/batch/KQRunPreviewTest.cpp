/*
 * Checks that the preview of a prepared batch tells what the run would do in its output folder.
 * Two real photos and one output already in place go through KQBatchRequest::prepare(), and the
 * resulting job is handed to KQRunPreview::of() with the same on-exists choice. A last case
 * previews a job that has no folder.
 */
#include "batch/KQRunPreview.h"

#include "batch/KQBatchRequest.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString writePhoto(const QString &path, int width, int height)
{
    EXPECT_TRUE(KQWriteImage(
        TestImages::quadrants(width, height), path, KQImageType::JPEG, {.quality = 0.9, .properties = {}}));
    return path;
}

} // namespace

TEST(KQRunPreview, tellsTheFirstOutputTheFilesThereAndThePhotosEnlarged)
{
    TemporaryFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath("out")));
    // At a long edge of 800 the 400×300 photo grows to 800×600 and the 1600×1200 one shrinks, so
    // one photo counts as enlarged, or none when neverEnlarges holds the small one at 400×300.
    const QStringList photos = {writePhoto(folder.filePath("small.jpg"), 400, 300),
        writePhoto(folder.filePath("wide.jpg"), 1600, 1200)};
    // Has the name that "{Name}_wm" gives small.jpg, so the first output collides: Rename moves on
    // to _001, while Ask and Replace keep the name. The collision is counted in the three cases
    // alike.
    QFile existing(folder.filePath("out/small_wm.jpg"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("there before");
    existing.close();

    struct Case
    {
        KQOnExists onExists;
        bool neverEnlarges;
        const char *firstName;
        QSize firstSize;
        qint64 enlarged;
    };
    const Case cases[] = {
        {KQOnExists::Ask, false, "small_wm.jpg", {800, 600}, 1},
        {KQOnExists::Rename, false, "small_wm_001.jpg", {800, 600}, 1},
        {KQOnExists::Replace, true, "small_wm.jpg", {400, 300}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(KQExportWords::of(c.onExists).toStdString());
        const KQExportSettings settings {.resizeRule
            = {.resizeWay = KQResizeByLongEdge, .edgeLength = 800, .neverEnlarges = c.neverEnlarges},
            .namePattern = "{Name}_wm",
            .onExists = c.onExists};
        const KQPreparedBatch prepared
            = KQBatchRequest {.inputs = photos, .output = settings, .folder = folder.filePath("out")}
                  .prepare();
        ASSERT_TRUE(prepared.isReady()) << prepared.reason.toStdString();
        const KQRunPreview preview = KQRunPreview::of(prepared.job, c.onExists);
        EXPECT_EQ(preview.photoCount, 2);
        EXPECT_EQ(preview.firstName, c.firstName);
        EXPECT_EQ(preview.firstSize, c.firstSize);
        EXPECT_EQ(preview.existingCount, 1);
        EXPECT_EQ(preview.enlargedCount, c.enlarged);
    }
    EXPECT_EQ(QDir(folder.filePath("out")).entryList(QDir::Files), QStringList {"small_wm.jpg"})
        << "a preview writes nothing";

    // Without a folder there is nowhere to look for existing files, so their count must be 0.
    KQBatchJob noFolder = KQBatchRequest {.inputs = photos}.prepare().job;
    noFolder.folder.clear();
    const KQRunPreview preview = KQRunPreview::of(noFolder, KQOnExists::Ask);
    EXPECT_EQ(preview.firstName, "small.jpg");
    EXPECT_EQ(preview.existingCount, 0);
}
