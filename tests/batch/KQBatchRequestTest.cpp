/*
 * Runs batch requests through prepare() on small image files written to a temporary folder and on
 * the profiles of the resource folder. A request comes back either ready, with a job, a profile
 * and a list of problems for inputs left out, or with a reason why it cannot run. The last test
 * goes a step further: it lays the prepared watermarks out at output size and compares two
 * requests that differ only in the unit of one offset.
 */
#include "batch/KQBatchRequest.h"

#include "platform/KQImageWriter.h"
#include "profiles/KQProfileLibrary.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "text/KQText.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Profiles are looked up in the folder the OVELIN_RESOURCES_DIR macro names, so the build has to
// define it for these tests.
const KQProfileLocations BuiltIn {
    .userDataFolder = {}, .resourceFolder = QStringLiteral(OVELIN_RESOURCES_DIR)};

QString writePhoto(const QString &path, int width, int height, const char *type = KQImageType::JPEG)
{
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. After a failed write the path is still returned and the test goes on.
    EXPECT_TRUE(
        KQWriteImage(TestImages::quadrants(width, height), path, type, {.quality = 0.9, .properties = {}}));
    return path;
}

// Keeps the order of the job, so that one comparison checks both the names and their sequence.
QStringList namesOf(const KQBatchJob &job)
{
    QStringList names;
    for (const KQBatchPhoto &photo : job.photos)
        names << photo.name;
    return names;
}

} // namespace

// The inputs are chosen to overlap: a folder of two photos, a path that does not exist, and one
// photo given twice. The bad path and the repetition must each become a problem without keeping
// the three good photos from being prepared.
TEST(KQBatchRequest, preparesTheJobFromFilesFoldersWatermarksAndAProfile)
{
    TemporaryFolder sources;
    QDir(sources.path()).mkdir("folder");
    writePhoto(sources.filePath("folder/b.jpg"), 300, 200);
    writePhoto(sources.filePath("folder/a.png"), 100, 100, KQImageType::PNG);
    const QString single = writePhoto(sources.filePath("c.jpg"), 200, 300);
    QString error;
    const std::optional<KQProfileEntry> profile
        = KQProfileLibrary::findProfile("Text/Bold Corner", BuiltIn, &error);
    // Fatal, because the request below dereferences the entry.
    ASSERT_TRUE(profile) << error.toStdString();

    const KQPreparedBatch prepared = KQBatchRequest{
        .inputs = {sources.filePath("folder"), "/nonexistent/photo.jpg", single, single},
        .watermarks = {KQLayoutText{.text = "©"}},
        .profilePackage = profile->packagePath,
        .locations = BuiltIn,
        .output = {.exportFormat = "png",
            .quality = 50,
            .background = QColor(10, 20, 30),
            .resizeRule = {.resizeWay = KQResizeFitSize, .outputWidth = 100, .outputHeight = 100},
            .namePattern = "{NAME}"},
        .folder = "relative/out",
        .jobs = 2,
    }.prepare();

    ASSERT_TRUE(prepared.isReady()) << prepared.reason.toStdString();
    ASSERT_EQ(prepared.problems.size(), 2) << prepared.problems.join('\n').toStdString();
    EXPECT_TRUE(prepared.problems[0].startsWith("/nonexistent/photo.jpg: "));
    EXPECT_TRUE(prepared.problems[1].startsWith("given more than once"))
        << prepared.problems[1].toStdString();

    const KQBatchJob &job = prepared.job;
    // The folder's photos come in the order of their names, although b.jpg was written first, and
    // then c.jpg, once in spite of being given twice. The capitals come from the {NAME} pattern.
    EXPECT_EQ(namesOf(job), QStringList({"A", "B", "C"}));
    EXPECT_EQ(job.photos[2].photo->photoSize(), QSizeF(200, 300));
    // A relative folder is resolved against the current directory when the request is prepared.
    EXPECT_EQ(job.folder, QDir::current().absoluteFilePath("relative/out"));
    EXPECT_EQ(job.exportFormat, "png");
    // The request counts quality in percent, the job as a fraction: 50 becomes 0.5.
    EXPECT_EQ(job.quality, 0.5);
    EXPECT_EQ(job.background, QColor(10, 20, 30));
    EXPECT_EQ(job.resizeRule.resizeWay, KQResizeFitSize);
    EXPECT_EQ(job.resizeRule.outputHeight, 100);
    EXPECT_EQ(job.jobs, 2);

    // The built text in front, the profile's watermarks behind it, each with
    // an entry for every photo.
    const QList<KQOverlayPtr> &overlays = job.layout.overlays();
    ASSERT_GT(overlays.size(), 1);
    EXPECT_NE(dynamic_cast<const KQText *>(overlays.first().get()), nullptr);
    for (const KQOverlayPtr &overlay : overlays)
        EXPECT_EQ(overlay->wmAlignmentArray().size(), 3);

    // The profile holds as many watermarks as the job, but as objects of its own. The next check
    // compares pointers, so sharing even an equal overlay at the front would fail.
    ASSERT_EQ(prepared.profile.overlays.size(), overlays.size());
    EXPECT_NE(prepared.profile.overlays.first(), overlays.first())
        << "the job must have watermarks of its own";
    EXPECT_EQ(prepared.profile.photo->path, job.photos[0].photo->path);
    EXPECT_EQ(prepared.profile.context.canvasFrame, QRectF(0, 0, 100, 100));
    EXPECT_EQ(prepared.profile.context.photoCount, 3);
}

// A request without inputs is still ready. It gets a canvas of 4000 by 3000 and one entry per
// watermark as if there were one photo, while profile.photo stays null, so code that uses the
// profile has to allow for that.
TEST(KQBatchRequest, withoutPhotosBuildsTheLayoutForAFourToThreePhoto)
{
    const KQPreparedBatch prepared = KQBatchRequest {.watermarks = {KQLayoutText {.text = "©"}}}.prepare();

    ASSERT_TRUE(prepared.isReady()) << prepared.reason.toStdString();
    EXPECT_TRUE(prepared.problems.isEmpty());
    EXPECT_TRUE(prepared.job.photos.isEmpty());
    ASSERT_EQ(prepared.profile.overlays.size(), 1);
    EXPECT_EQ(prepared.profile.overlays.first()->wmAlignmentArray().size(), 1);
    EXPECT_EQ(prepared.profile.context.canvasFrame, QRectF(0, 0, 4000, 3000));
    EXPECT_EQ(prepared.profile.context.photoCount, 1);
    EXPECT_EQ(prepared.profile.context.selectedPhoto, 0);
    EXPECT_EQ(prepared.profile.photo, nullptr);
}

// Each row breaks one thing: the image of a watermark, the font of a text, the profile package.
// The reason has to contain the row's fragment, which ties the message to what was wrong with the
// request.
TEST(KQBatchRequest, aWatermarkOrProfileThatCannotBeReadGivesTheReason)
{
    struct Case
    {
        KQBatchRequest request;
        const char *reason;
    };
    const Case cases[] = {
        {{.watermarks = {KQLayoutImage {.path = "/nonexistent/logo.png"}}}, "/nonexistent/logo.png"},
        {{.watermarks = {KQLayoutText {.text = "a", .fontFamily = "No Such Family Anywhere"}}},
            "No Such Family"},
        {{.profilePackage = "/nonexistent/Mine.ovlt", .locations = BuiltIn}, "cannot read the profile"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        const KQPreparedBatch prepared = c.request.prepare();
        EXPECT_FALSE(prepared.isReady());
        EXPECT_TRUE(prepared.reason.contains(c.reason)) << prepared.reason.toStdString();
        EXPECT_TRUE(prepared.job.photos.isEmpty());
    }
}

namespace {

// The frames of job's watermarks behind the front one, laid out for the
// photo at position as the run lays out its output image.
QList<QRectF> framesBehindTheFront(const KQBatchJob &job, qsizetype position)
{
    const KQBatchPhoto &photo = job.photos[position];
    const QSizeF outputSize = KQBatchOutputSizes(job)[position];
    // Works on a copy, so that the job's own layout stays as prepared and the function can be
    // called for one position after another.
    KQLayout layout = job.layout.copy();
    // The context must be set before layOutPhoto, which lays out for the canvas it describes. The
    // photo's own index selects its entries, while position only counts within the job.
    layout.setContext(*KQLayoutContext::forOutputImage(
        job.layout.context(), photo.photo->index(), outputSize, photo.photo->photoSize().width()));
    layout.layOutPhoto(photo.photo->index(), photo.photo, false);
    QList<QRectF> frames;
    // Starts at 1 to leave out the front watermark: that is the text whose offset unit differs
    // between the two requests, so its frame may differ too.
    for (qsizetype i = 1; i < layout.overlays().size(); ++i)
        frames << layout.overlays()[i]->frame();
    return frames;
}

} // namespace

// Prepares every built-in profile twice beside the same text, once with its offset of 5, 5 in
// percent and once in pixels. The unit belongs to the added text alone, so the profile's
// watermarks must land within a hundredth of a pixel of each other. One wide and one tall photo
// cover both orientations.
TEST(KQBatchRequest, aProfileKeepsItsPlaceBesideAWatermarkPlacedInPixels)
{
    TemporaryFolder sources;
    const QStringList photos = {writePhoto(sources.filePath("wide.jpg"), 600, 400),
        writePhoto(sources.filePath("tall.jpg"), 300, 500)};
    for (const KQProfileEntry &entry : KQProfileLibrary::profiles(BuiltIn)) {
        SCOPED_TRACE(entry.name.toStdString());
        auto prepare = [&](KQPositionUnit unit) {
            return KQBatchRequest {
                .inputs = photos,
                .watermarks
                = {KQLayoutText {.text = "©", .placement = {.offset = {5, 5}, .offsetUnit = unit}}},
                .profilePackage = entry.packagePath,
                .locations = BuiltIn,
                .output
                = {.resizeRule = {.resizeWay = KQResizeFitSize, .outputWidth = 250, .outputHeight = 250}},
            }
                .prepare();
        };
        const KQPreparedBatch byRatio = prepare(KQPositionUnitPercentage);
        const KQPreparedBatch byPixels = prepare(KQPositionUnitPixel);
        ASSERT_TRUE(byRatio.isReady() && byPixels.isReady()) << byRatio.reason.toStdString();
        for (qsizetype position = 0; position < photos.size(); ++position) {
            const QList<QRectF> expected = framesBehindTheFront(byRatio.job, position);
            const QList<QRectF> frames = framesBehindTheFront(byPixels.job, position);
            // Fatal, since the loop below indexes both lists by the same counter.
            ASSERT_EQ(frames.size(), expected.size());
            for (qsizetype i = 0; i < frames.size(); ++i) {
                EXPECT_NEAR(frames[i].x(), expected[i].x(), 0.01)
                    << "photo " << position << ", watermark " << i;
                EXPECT_NEAR(frames[i].y(), expected[i].y(), 0.01)
                    << "photo " << position << ", watermark " << i;
            }
        }
    }
}
