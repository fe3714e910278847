/*
 * Runs batch exports on small generated photos and checks both the returned summary and the files
 * found on disk. A usual test writes pictures to a temporary folder, imports them through
 * PhotoList, takes a job from it and runs that with scripted answers in place of a user's. Sizes,
 * worker counts and memory needs are also tested directly, without a run, and one test compares
 * the renderer's pixels with a reference drawn in another pixel format. Settings on the list's
 * data have to be made before the job is taken from it.
 */
#include "batch/KQBatchExport.h"

#include "batch/KQBatchControl.h"
#include "batch/KQBatchInput.h"
#include "batch/KQBatchProgress.h"
#include "batch/KQBatchQuestions.h"
#include "batch/KQBatchRenderer.h"
#include "batch/KQLayoutBuilder.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "platform/KQBitmapContext.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTransform>

#include <cstdio>
#include <gtest/gtest.h>
#include <variant>

namespace {

using Outcome = KQBatchPhotoResult::Outcome;
using End = KQBatchSummary::End;

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened gives empty bytes, so two missing files compare equal. Tests
    // that compare contents therefore also check names or counts.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A photo with some detail (so encoders have work and resampling shows).
QImage detailedPhoto(int width, int height, int seed = 0)
{
    QImage image = TestImages::quadrants(width, height);
    QPainter painter(&image);
    // The seed changes the red of the pen, which repeats after five seeds, and the offset of the
    // lines, which repeats after seven. Photos with seeds 0 to 34 thus differ in at least one of
    // the two.
    painter.setPen(QColor(20 + seed * 40 % 200, 200, 90));
    for (int x = seed % 7; x < width; x += 7)
        painter.drawLine(x, 0, width - x, height);
    return image;
}

QString writePicture(const QString &path, const QImage &image, const char *type = KQImageType::JPEG)
{
    // The type decides the encoding, not the suffix of path. A failed write is recorded as a test
    // failure, and the path is still returned so that calls can be nested.
    QString error;
    EXPECT_TRUE(KQWriteImage(image, path, type, {.quality = 0.9, .properties = {}}, &error))
        << error.toStdString();
    return path;
}

// Answers every question with a fixed answer and counts the questions.
struct Answers : KQBatchQuestions
{
    // With these defaults a run carries on past each question. A test about one question sets that
    // answer and reads the counter beside it.
    PhotoBigger photoBigger = PhotoBigger::Continue;
    NameRepetition nameRepetition = NameRepetition::Rename;
    int photoBiggerAsked = 0;
    int noPictureAsked = 0;
    int nameRepetitionAsked = 0;

    PhotoBigger askPhotoBigger() override
    {
        ++photoBiggerAsked;
        return photoBigger;
    }
    NoPicture askNoPicture(const QString &) override
    {
        ++noPictureAsked;
        return NoPicture::OK;
    }
    NameRepetition askNameRepetition(const QString &) override
    {
        ++nameRepetitionAsked;
        return nameRepetition;
    }
};

// A photo list of its own, filled from files as ovelin-batch fills it.
struct PhotoList
{
    // Declared before data, which keeps a pointer to it, so that it is also destroyed after data.
    KQPhotoManager records;
    KQDataManager data;
    KQOverlayManager noWatermarks;

    explicit PhotoList(const QStringList &files, const QStringList &names = {})
    {
        data.setPhotoManager(&records);
        EXPECT_EQ(KQPhotoImporter(data, noWatermarks).importFiles(files).addedPhotos, files.size());
        // The returned size is dropped; the call is made for its effect on the list, before
        // photoSizes() and job() read it.
        for (qint64 i = 0; i < data.photoCount(); ++i)
            data.GetPhotoSize(i);
        QStringList exportNames = names;
        // Names are given for the first files only, and the rest are called after their files: two
        // names for three files leave the third its own base name.
        for (const QString &file : files.mid(names.size()))
            exportNames << QFileInfo(file).completeBaseName();
        data.setExportNames(exportNames);
        data.setExportFormat("jpg");
        data.setQuality(0.85);
    }

    QList<QSizeF> photoSizes() const
    {
        QList<QSizeF> sizes;
        for (const KQPhotoPtr &photo : records.photos())
            sizes << photo->photoSize();
        return sizes;
    }

    KQBatchJob job(const QString &folder, const QList<KQOverlayPtr> &overlays = {}, int jobs = 1)
    {
        // Reads data as it stands at this moment, so a test calls setExportFormat and the like
        // first. Fields of the job itself, such as the resize rule, can still be changed
        // afterwards.
        KQBatchJob job = KQBatchJob::snapshot(data, overlays, folder);
        job.jobs = jobs;
        return job;
    }
};

KQBatchSummary runJob(KQBatchJob job, KQBatchQuestions &questions, KQBatchProgress *progress = nullptr,
    KQBatchControl *control = nullptr)
{
    // The job comes by value, so a caller can run the same one again or change its copy between
    // runs.
    return KQBatchExport(std::move(job), questions, progress, control).savePhotos();
}

QStringList namesOf(const QList<KQBatchPhotoResult> &results)
{
    QStringList names;
    // Keeps the order of the results. A photo without an output path adds an empty name, so
    // positions still match the photos.
    for (const KQBatchPhotoResult &result : results)
        names << QFileInfo(result.outputPath).fileName();
    return names;
}

} // namespace

TEST(KQBatchExport, outputSizesFollowTheRuleAndImagesRoundThem)
{
    struct Case
    {
        const char *name;
        KQResizeRule rule;
        QSize photo;
        QSize output;
    };
    // Rounding shows in two cases: 300 × 101 / 400 = 75.75 becomes 76, and a quarter of 402 =
    // 100.5 becomes 101. The fit cases use the smaller of the two factors, 0.25 for 400 × 300 and
    // 2.5 for 40 × 30.
    const Case cases[] = {
        {"by width", {.resizeWay = KQResizeByWidth, .outputWidth = 80}, {400, 300}, {80, 60}},
        {"fit shrinks", {.resizeWay = KQResizeFitSize, .outputWidth = 100, .outputHeight = 100}, {400, 300},
            {100, 75}},
        {"fit enlarges", {.resizeWay = KQResizeFitSize, .outputWidth = 100, .outputHeight = 100}, {40, 30},
            {100, 75}},
        {"by height, portrait", {.resizeWay = KQResizeByHeight, .outputHeight = 101}, {300, 400}, {76, 101}},
        {"by percentage", {.resizeWay = KQResizeByPercentage, .percentage = 25}, {402, 300}, {101, 75}},
    };
    TemporaryFolder sources, out;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writePicture(sources.filePath(QString("%1.jpg").arg(c.name)),
            detailedPhoto(c.photo.width(), c.photo.height()));
        PhotoList list({file});
        KQBatchJob job = list.job(out.path());
        job.resizeRule = c.rule;
        Answers answers;
        answers.nameRepetition = KQBatchQuestions::NameRepetition::Replace;
        const KQBatchSummary summary = runJob(job, answers);
        // An assertion and not an expectation, because the next line opens the written file and
        // uses the result without a check.
        ASSERT_EQ(summary.writtenCount(), 1);
        EXPECT_EQ(KQImageSource::open(summary.firstWrittenPath())->imageSize(0), c.output);
    }
}

TEST(KQBatchExport, sizesOfAnUnknownRuleFollowThePhotoBefore)
{
    KQBatchJob job;
    job.resizeRule = {.resizeWay = 7};
    for (int i = 0; i < 2; ++i) {
        auto photo = std::make_shared<KQPhoto>();
        photo->setPhotoSize({4000, 3000});
        job.photos << KQBatchPhoto {.photo = photo, .entry = std::make_shared<KQImageBrowserItem>()};
    }
    // Both photos are 4000 × 3000, yet 500 × 500 is expected for each, so with this rule the size
    // does not come from the photo.
    EXPECT_EQ(KQBatchOutputSizes(job), (QList<QSizeF> {{500, 500}, {500, 500}}));
    // The same job with a known rule gives 800 × 3000 / 4000 = 600 for the height, so nothing of
    // the earlier answer is left over.
    job.resizeRule = {.resizeWay = KQResizeByWidth, .outputWidth = 800};
    EXPECT_EQ(KQBatchOutputSizes(job).first(), QSizeF(800, 600));
}

TEST(KQBatchExport, asksOnceAboutOversizedOutputsAndLeavesOutOnlyThoseWhenAsked)
{
    // The limit is 400,000,000 pixels: 20001 × 20000 = 400,020,000 is over it, while 20000 × 20000
    // meets it exactly and passes.
    EXPECT_TRUE(KQBatchHasBiggerPhoto({{100, 100}, {20001, 20000}}));
    EXPECT_FALSE(KQBatchHasBiggerPhoto({{20000, 20000}}));

    // Between two small photos, two whose headers claim 30000 × 20000 pixels.
    TemporaryFolder sources;
    const QString a = writePicture(sources.filePath("a.jpg"), detailedPhoto(40, 30));
    // Only the claimed size is changed in a small JPEG, so the oversized photos cost neither disk
    // space nor time to make.
    const QByteArray claim = TestImages::jpegClaimingSize(fileBytes(a), {30000, 20000});
    QStringList files = {a};
    for (const char *name : {"huge.jpg", "huger.jpg"}) {
        QFile huge(sources.filePath(name));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.write(claim) == claim.size());
        files << huge.fileName();
    }
    files << writePicture(sources.filePath("b.jpg"), detailedPhoto(40, 30));
    PhotoList list(files);
    // Makes sure the claimed size is what the list took over; otherwise the question tested below
    // would not come up.
    ASSERT_EQ(list.photoSizes()[1], QSizeF(30000, 20000));

    using Answer = KQBatchQuestions::PhotoBigger;
    struct Case
    {
        Answer answer;
        KQBatchExport::Mode mode; // a write of 600 MP would take gigabytes
        End end;
        QList<Outcome> outcomes;
    };
    // A dry run reports Written for photos that would be written, which is why the third case
    // expects four of them and still an empty folder. A declined run has no results at all.
    const Case cases[] = {
        {Answer::Cancel, KQBatchExport::Mode::Write, End::Declined, {}},
        {Answer::LeaveOut, KQBatchExport::Mode::Write, End::Completed,
            {Outcome::Written, Outcome::SkippedOversized, Outcome::SkippedOversized, Outcome::Written}},
        {Answer::Continue, KQBatchExport::Mode::DryRun, End::Completed,
            {Outcome::Written, Outcome::Written, Outcome::Written, Outcome::Written}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        TemporaryFolder out;
        Answers answers;
        answers.photoBigger = c.answer;
        // Two workers and two oversized photos, and still one question: the answer holds for the
        // whole run.
        const KQBatchSummary summary = KQBatchExport(list.job(out.path(), {}, 2), answers).savePhotos(c.mode);
        EXPECT_EQ(answers.photoBiggerAsked, 1);
        EXPECT_EQ(summary.end, c.end);
        QList<Outcome> outcomes;
        for (const KQBatchPhotoResult &result : summary.results)
            outcomes << result.outcome;
        EXPECT_EQ(outcomes, c.outcomes);
        // Results stay in the order of the photos, so index 1 is the first oversized one. A photo
        // left out names its source and the reason but no output.
        if (c.answer == Answer::LeaveOut) {
            EXPECT_EQ(out.entries(), (QStringList {"a.jpg", "b.jpg"}));
            EXPECT_EQ(summary.results[1].sourcePath, files[1]);
            EXPECT_TRUE(summary.results[1].reason.contains("30000 × 20000"))
                << summary.results[1].reason.toStdString();
            EXPECT_TRUE(summary.results[1].outputPath.isEmpty());
        } else {
            EXPECT_TRUE(out.entries().isEmpty());
        }
    }

    // The photo's own size is named when the rule enlarges it.
    TemporaryFolder out;
    KQBatchJob job = list.job(out.path());
    job.photos = {job.photos.first()};
    // 60000 percent is 600 times: 40 × 30 becomes 24000 × 18000, which is 432,000,000 pixels. Here
    // the rule and not the photo passes the limit, and the reason has to give both sizes.
    job.resizeRule = {.resizeWay = KQResizeByPercentage, .percentage = 60000};
    Answers answers;
    answers.photoBigger = Answer::LeaveOut;
    const KQBatchSummary summary = runJob(job, answers);
    ASSERT_EQ(summary.results.size(), 1);
    EXPECT_EQ(summary.results[0].reason,
        "left out: the output would be 24000 × 18000 pixels (the photo is 40 × 30), "
        "more than 400,000,000 pixels");
}

TEST(KQBatchExport, aRunNeverWritesOverAFileItWroteItself)
{
    using Answer = KQBatchQuestions::NameRepetition;
    // Three photos named "a"; "a.jpg" exists before the run or not. The
    // answer is asked for, and applies to, the file that was there only.
    struct Case
    {
        const char *what;
        bool isThereBefore;
        Answer answer;
        int asked;
        QStringList names;
    };
    // Clashes among the run's own photos are numbered without asking, even when the answer would
    // be Stop. Replace gives up the old "a.jpg" to the first photo only; with Rename it stays, and
    // the numbers start at 001.
    const Case cases[] = {
        {"nothing there, unasked", false, Answer::Stop, 0, {"a.jpg", "a_001.jpg", "a_002.jpg"}},
        {"there, rename", true, Answer::Rename, 1, {"a_001.jpg", "a_002.jpg", "a_003.jpg"}},
        {"there, replace", true, Answer::Replace, 1, {"a.jpg", "a_001.jpg", "a_002.jpg"}},
    };
    // With one worker photos are drawn in turn, with four they may finish in another order; the
    // names must be the same.
    for (const int jobs : {1, 4}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QString("%1, %2 jobs").arg(c.what).arg(jobs).toStdString());
            TemporaryFolder sources, out;
            QStringList files;
            // The widths 40, 41 and 42 mark the photos, so the check at the end can tell which one
            // lies behind each name.
            for (int i = 0; i < 3; ++i)
                files << writePicture(
                    sources.filePath(QString("p%1.jpg").arg(i)), detailedPhoto(40 + i, 30, i));
            if (c.isThereBefore)
                QFile::copy(files[0], out.filePath("a.jpg"));
            PhotoList list(files, {"a", "a", "a"});
            // The dry run goes first into the same folder. If it left a file behind, the real run
            // after it would find other names taken and ask differently.
            for (const KQBatchExport::Mode mode : {KQBatchExport::Mode::DryRun, KQBatchExport::Mode::Write}) {
                Answers answers;
                answers.nameRepetition = c.answer;
                const KQBatchSummary summary
                    = KQBatchExport(list.job(out.path(), {}, jobs), answers).savePhotos(mode);
                EXPECT_EQ(answers.nameRepetitionAsked, c.asked);
                EXPECT_EQ(summary.end, End::Completed);
                EXPECT_EQ(namesOf(summary.results), c.names);
            }
            // Every photo written is a file of its own.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(KQImageSource::open(out.filePath(c.names[i]))->imageSize(0).width(), 40 + i);
            // The comparison counts as 1 when it holds: with Rename the old "a.jpg" stays beside
            // the three new files, otherwise there are just three.
            EXPECT_EQ(out.entries().size(), 3 + (c.answer == Answer::Rename));
        }
    }
}

TEST(KQBatchExport, stopAtAnExistingFileKeepsWhatWasWritten)
{
    TemporaryFolder sources, out;
    const QString a = writePicture(sources.filePath("a.jpg"), detailedPhoto(40, 30));
    const QString b = writePicture(sources.filePath("b.jpg"), detailedPhoto(40, 30));
    const QString c = writePicture(sources.filePath("c.jpg"), detailedPhoto(40, 30));
    // Puts a file in the way of the second photo, so that one photo comes before the stop and two
    // are left.
    QFile::copy(a, out.filePath("b.jpg"));
    PhotoList list({a, b, c});
    Answers answers;
    answers.nameRepetition = KQBatchQuestions::NameRepetition::Stop;
    // With three workers the third photo may already be drawn when the second one stops the run.
    // It still counts as not reached, and no file of it may appear.
    const KQBatchSummary summary = runJob(list.job(out.path(), {}, 3), answers);
    EXPECT_EQ(summary.end, End::Stopped);
    // For a stopped run the reason holds the path of the file that was in the way.
    EXPECT_EQ(summary.reason, out.filePath("b.jpg"));
    EXPECT_EQ(summary.writtenCount(), 1);
    EXPECT_EQ(summary.notReachedCount(), 2);
    EXPECT_EQ(out.entries(), (QStringList {"a.jpg", "b.jpg"}));
    // The file in the way must still have the bytes copied there before the run.
    EXPECT_EQ(fileBytes(out.filePath("b.jpg")), fileBytes(a));
}

TEST(KQBatchExport, missingSourceIsAskedOnceAndSkipped)
{
    TemporaryFolder sources, out;
    QStringList files;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        files << writePicture(sources.filePath(name), detailedPhoto(40, 30));
    PhotoList list(files);
    // Removed only after the import, which expects every file to be readable, so the loss is first
    // met by the run itself.
    QFile::remove(files[1]);
    QFile::remove(files[3]);
    Answers answers;
    const KQBatchSummary summary = runJob(list.job(out.path(), {}, 2), answers);
    // Two photos are missing but the question comes once; the second is skipped under the same
    // answer.
    EXPECT_EQ(answers.noPictureAsked, 1);
    EXPECT_EQ(summary.end, End::Completed);
    EXPECT_EQ(summary.writtenCount(), 2);
    EXPECT_EQ(summary.missingCount(), 2);
    EXPECT_EQ(summary.results[1].outcome, Outcome::SkippedMissing);
    EXPECT_EQ(out.entries(), (QStringList {"a.jpg", "c.jpg"}));
}

TEST(KQBatchExport, cancelKeepsWrittenFilesAndLeavesNoTemporaryFile)
{
    // Cancels as soon as the second photo is done, while workers are busy further on.
    struct CancelAfterTwo : KQBatchProgress
    {
        KQBatchControl *control = nullptr;
        void photoFinished(const KQBatchPhotoResult &, qint64 finished, qint64) override
        {
            // An exact comparison, so cancel() is called once, from inside the report on the
            // second photo.
            if (finished == 2)
                control->cancel();
        }
    };
    TemporaryFolder sources, out;
    QStringList files;
    // The number is padded to two digits, so sorting the names gives the order of the photos, p00
    // to p11.
    for (int i = 0; i < 12; ++i)
        files << writePicture(
            sources.filePath(QString("p%1.jpg").arg(i, 2, 10, QChar('0'))), detailedPhoto(300, 200, i));
    PhotoList list(files);
    KQBatchControl control;
    CancelAfterTwo progress;
    progress.control = &control;
    Answers answers;
    const KQBatchSummary summary = runJob(list.job(out.path(), {}, 4), answers, &progress, &control);
    EXPECT_EQ(summary.end, End::Cancelled);
    // Exactly two, although four workers run: whatever the others have drawn by the time of the
    // cancel must not become a file. That they are p00 and p01 shows that files appear in photo
    // order.
    EXPECT_EQ(summary.writtenCount(), 2);
    // Hidden entries are listed too, so a leftover temporary file would show up. The run's own
    // ".ovelin-run.json" is expected to stay.
    const QStringList everything
        = QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(everything, (QStringList {".ovelin-run.json", "p00.jpg", "p01.jpg"}));
    // The first entry is the run file, which sorts ahead of the pictures. Decoding the others
    // shows that they are complete and not cut off by the cancel.
    for (const QString &name : everything.mid(1))
        EXPECT_FALSE(KQImageSource::open(out.filePath(name))->decodeImage(0).isNull());
}

TEST(KQBatchExport, pauseHoldsTheRunUntilResumed)
{
    TemporaryFolder sources, out;
    const QString a = writePicture(sources.filePath("a.jpg"), detailedPhoto(40, 30));
    PhotoList list({a});
    KQBatchControl control;
    // Paused before the run begins, so no photo can slip through before the other thread looks.
    control.pause();
    Answers answers;
    // The run blocks this thread while it is paused, so a second one has to resume it. It first
    // waits 100 ms, long enough for an unpaused run to have written something.
    std::thread resumer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(out.entries().isEmpty());
        control.resume();
    });
    const KQBatchSummary summary = runJob(list.job(out.path()), answers, nullptr, &control);
    // The thread uses control and out by reference and must end before they go out of scope.
    resumer.join();
    EXPECT_EQ(summary.writtenCount(), 1);
}

TEST(KQBatchExport, neverWritesOntoAPhotoOfTheBatch)
{
    // The output folder is the photos' own folder, reached directly and through a link.
    for (const bool isThroughLink : {false, true}) {
        // Even Replace must not touch a source: both answers are expected to give the same
        // numbered names.
        for (const auto answer :
            {KQBatchQuestions::NameRepetition::Replace, KQBatchQuestions::NameRepetition::Rename}) {
            SCOPED_TRACE(isThroughLink);
            TemporaryFolder folder, elsewhere;
            const QString a = writePicture(folder.filePath("a.jpg"), detailedPhoto(40, 30, 1));
            const QString b = writePicture(folder.filePath("b.jpg"), detailedPhoto(40, 30, 2));
            // Read before the run, since the files would be the only other record of what they
            // held.
            const QByteArray originalA = fileBytes(a), originalB = fileBytes(b);
            QString out = folder.path();
            if (isThroughLink) {
                // Through the link the output path differs in text from the photos' paths, so
                // comparing the strings alone would not notice that the folder is the same.
                out = elsewhere.filePath("link");
                ASSERT_TRUE(QFile::link(folder.path(), out));
            }
            PhotoList list({a, b});
            // The logo changes the pixels of each output, so a source written over would not keep
            // its bytes.
            KQLayoutBuilder layout(list.photoSizes());
            QString error;
            const QString logo
                = writePicture(elsewhere.filePath("logo.png"), detailedPhoto(20, 10), KQImageType::PNG);
            ASSERT_TRUE(layout.addImage({.path = logo}, &error));
            Answers answers;
            answers.nameRepetition = answer;
            const KQBatchSummary summary = runJob(list.job(out, layout.overlays(), 2), answers);
            // Both names are taken, but the question is asked for the first one only.
            EXPECT_EQ(answers.nameRepetitionAsked, 1);
            EXPECT_EQ(namesOf(summary.results), (QStringList {"a_001.jpg", "b_001.jpg"}));
            EXPECT_EQ(fileBytes(a), originalA);
            EXPECT_EQ(fileBytes(b), originalB);
        }
    }
}

TEST(KQBatchExport, aPhotoThatCannotBeDecodedFailsWithItsReasonAndLeavesNothing)
{
    TemporaryFolder sources, out;
    const QString good = writePicture(sources.filePath("good.jpg"), detailedPhoto(40, 30));
    const QString bad = writePicture(sources.filePath("bad.jpg"), detailedPhoto(400, 300));
    // Imported while still whole, with the bad photo first, so that the run meets the damage later
    // and still has a photo to write after it.
    PhotoList list({bad, good});
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Keeps the first third of the file: its start is as before, but the picture data breaks off.
    file.resize(file.size() / 3);
    file.close();
    Answers answers;
    const KQBatchSummary summary = runJob(list.job(out.path()), answers);
    EXPECT_EQ(summary.end, End::Completed);
    ASSERT_EQ(summary.results.size(), 2);
    EXPECT_EQ(summary.results[0].outcome, Outcome::Failed);
    EXPECT_FALSE(summary.results[0].reason.isEmpty());
    EXPECT_EQ(summary.firstWrittenPath(), out.filePath("good.jpg"));
    // Hidden entries are included, so neither a partly written output nor a temporary file of the
    // failed photo can go unnoticed.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList {".ovelin-run.json", "good.jpg"}));
}

TEST(KQBatchExport, formatsGetTheirPropertiesAndTheColourProfile)
{
    TemporaryFolder sources, out;
    // A camera JPEG with EXIF and a wide-gamut profile, and a PNG without metadata.
    const QString camera = writePicture(sources.filePath("camera.jpg"), detailedPhoto(64, 48));
    ASSERT_TRUE(
        TestMetadata::set(camera, {{"Exif.Image.Model", "KQ-1 Camera"}, {"Exif.Image.Orientation", "1"}}));
    // A wide-gamut profile differs from plain sRGB, so finding the same bytes in the output shows
    // that the photo's own profile was carried over.
    const QByteArray wideGamut = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    ASSERT_TRUE(TestMetadata::setIccProfile(camera, wideGamut));
    const QString plain
        = writePicture(sources.filePath("plain.png"), detailedPhoto(64, 48), KQImageType::PNG);

    struct Case
    {
        const char *format;
        QByteArray magic;
        bool hasExif;
        bool hasProfile;
    };
    // Only the first bytes are compared; "II*" is a little-endian TIFF. The flags state what each
    // format is expected to keep: PNG the profile but no EXIF, BMP neither.
    const Case cases[] = {{"jpg", "\xff\xd8\xff", true, true}, {"tiff", "II*", true, true},
        {"png", "\x89PNG", false, true}, {"bmp", "BM", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        PhotoList list(
            {camera, plain}, {QString("camera-%1").arg(c.format), QString("plain-%1").arg(c.format)});
        list.data.setExportFormat(c.format);
        Answers answers;
        const KQBatchSummary summary = runJob(list.job(out.path()), answers);
        ASSERT_EQ(summary.writtenCount(), 2);
        const QString output = summary.results[0].outputPath;
        EXPECT_TRUE(output.endsWith(QString(".") + c.format));
        EXPECT_TRUE(fileBytes(output).startsWith(c.magic));
        EXPECT_EQ(TestMetadata::value(output, "Exif.Image.Model"), c.hasExif ? "KQ-1 Camera" : "");
        EXPECT_EQ(TestMetadata::iccProfile(output) == wideGamut, c.hasProfile);
        // The second photo has no EXIF, so a model name in its output would have leaked over from
        // the camera photo beside it.
        EXPECT_TRUE(TestMetadata::value(summary.results[1].outputPath, "Exif.Image.Model").isEmpty());
    }
}

TEST(KQBatchExport, transparentPhotosLieOnTheBackgroundInFormatsWithoutAlpha)
{
    // Left half transparent, right half opaque red, a half-transparent blue bar across the middle.
    QImage pixels(64, 48, QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x)
            pixels.setPixel(x, y, qRgba(255, 0, 0, 255));
    for (int y = 20; y < 28; ++y)
        for (int x = 0; x < 32; ++x)
            pixels.setPixel(x, y, qRgba(0, 0, 255, 128));
    TemporaryFolder sources, out;
    const QString png = writePicture(sources.filePath("cut-out.png"), pixels, KQImageType::PNG);

    struct Case
    {
        const char *format;
        QColor background;
        QColor clear; // where the photo is transparent
        QColor halfBlue; // where it is half transparent blue
    };
    const QColor grey(80, 80, 80);
    // Alpha 128 is about half: blue over white leaves 255 × 127 / 255 = 127 in red and green, and
    // over grey 80 it gives about 40, 40 and 168. PNG keeps its transparency, so the grey must not
    // show there.
    const Case cases[] = {
        {"jpg", Qt::white, Qt::white, QColor(127, 127, 255)},
        {"bmp", Qt::white, Qt::white, QColor(127, 127, 255)},
        {"bmp", grey, grey, QColor(40, 40, 168)},
        {"png", grey, Qt::transparent, QColor(0, 0, 255, 128)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 on %2").arg(c.format, c.background.name()).toStdString());
        PhotoList list({png}, {QString("%1-%2").arg(c.format, c.background.name().mid(1))});
        list.data.setExportFormat(c.format);
        list.data.setBackgroundColor(c.background);
        Answers answers;
        const KQBatchSummary summary = runJob(list.job(out.path()), answers);
        ASSERT_EQ(summary.writtenCount(), 1);
        // Brought to one pixel format, so the checks below do not depend on how each file type is
        // decoded.
        const QImage written = KQImageSource::open(summary.firstWrittenPath())
                                   ->decodeImage(0)
                                   .convertToFormat(QImage::Format_ARGB32);
        // The points lie in the clear part, in the bar (rows 20 to 27) and in the red half, all
        // away from edges. The tolerance of 6 leaves room for JPEG losses.
        EXPECT_TRUE(TestImages::colourNear(written, 5, 5, c.clear, 6));
        EXPECT_TRUE(TestImages::colourNear(written, 5, 24, c.halfBlue, 6));
        EXPECT_TRUE(TestImages::colourNear(written, 50, 5, Qt::red, 6));
    }
}

TEST(KQBatchExport, jpegOfAPngSourceUsesTheChosenQuality)
{
    TemporaryFolder sources, out;
    const QImage pixels = detailedPhoto(64, 48);
    const QString png = writePicture(sources.filePath("plain.png"), pixels, KQImageType::PNG);
    // Two values far apart, neither of them PhotoList's 0.85, so a quality that is fixed or not
    // passed on fails.
    for (const double quality : {0.3, 0.95}) {
        PhotoList list({png}, {QString("q%1").arg(quality)});
        list.data.setQuality(quality);
        Answers answers;
        const KQBatchSummary summary = runJob(list.job(out.path()), answers);
        ASSERT_EQ(summary.writtenCount(), 1);
        // PNG loses nothing, so encoding the original pixels directly must give the very same
        // bytes as the export.
        EXPECT_EQ(fileBytes(summary.firstWrittenPath()),
            KQEncodeImage(pixels, KQImageType::JPEG, {.quality = quality, .properties = {}}));
    }
}

TEST(KQBatchExport, filesAreTheSameWhateverTheNumberOfWorkers)
{
    TemporaryFolder sources, one, eight;
    QStringList files;
    // Sizes, formats and contents all vary; every third photo, starting with the first, is a PNG.
    // Photos then take unequal time and finish out of order when there are eight workers.
    for (int i = 0; i < 10; ++i) {
        const QImage photo = detailedPhoto(120 + 37 * i, 90 + 23 * (i % 4), i);
        files << writePicture(sources.filePath(QString("p%1.%2").arg(i).arg(i % 3 ? "jpg" : "png")), photo,
            i % 3 ? KQImageType::JPEG : KQImageType::PNG);
    }
    // One name for all ten, so the numbers added to it show whether naming follows the photo order
    // or the order in which workers finish.
    PhotoList list(files, QStringList(10, "same"));
    KQLayoutBuilder layout(list.photoSizes());
    QString error;
    const QString logo = writePicture(sources.filePath("logo.png"), detailedPhoto(50, 20), KQImageType::PNG);
    ASSERT_TRUE(layout.addImage({.path = logo, .placement = {.angle = 15}}, &error));
    ASSERT_TRUE(
        layout.addImage({.path = logo, .placement = {.anchor = KQAlignmentCenter, .height = 30}}, &error));
    // This text depends on the photo's name and position, so a worker that used another photo's
    // values would change the pixels.
    ASSERT_TRUE(layout.addText({.text = "{NAME} #{COUNTER}",
                                   .stroke = KQLayoutText::Stroke {.width = 30},
                                   .placement = {.anchor = KQAlignmentTopLeft, .height = 12}},
        &error));
    ASSERT_TRUE(
        layout.addText({.text = "© glow",
                           .glow = KQLayoutText::Glow {.width = 40, .blur = 20},
                           .placement = {.anchor = KQAlignmentBottomLeft, .height = 15, .angle = -10}},
            &error));
    ASSERT_TRUE(layout.addText({.text = "pattern", .pattern = KQLayoutText::Pattern {.size = 20}}, &error));
    // At a width of 150 the first photo, 120 wide, is enlarged and the others are reduced, so both
    // directions are compared.
    list.data.setResizeWay(KQResizeByWidth);
    list.data.setOutputWidth(150);

    Answers answers;
    const KQBatchSummary byOne = runJob(list.job(one.path(), layout.overlays(), 1), answers);
    const KQBatchSummary byEight = runJob(list.job(eight.path(), layout.overlays(), 8), answers);
    ASSERT_EQ(byOne.writtenCount(), 10);
    ASSERT_EQ(namesOf(byOne.results), namesOf(byEight.results));
    EXPECT_EQ(namesOf(byOne.results)[2], "same_002.jpg");
    // Compares whole files and not pixels only, so a difference in the metadata would fail as
    // well.
    for (const QString &name : one.entries())
        EXPECT_EQ(fileBytes(one.filePath(name)), fileBytes(eight.filePath(name))) << name.toStdString();
}

TEST(KQBatchExport, watermarkKeepsItsDistanceFromTheAnchorOnEveryOutput)
{
    struct Case
    {
        const char *name;
        QSize stored;
        int orientation; // EXIF orientation of the stored photo
        KQResizeRule rule;
        QSize output;
    };
    // Orientation 6 is a quarter turn, so a photo stored as 400 × 300 must come out as 300 × 400.
    // The last two cases reduce by half and enlarge by 3.125.
    const Case cases[] = {
        {"landscape", {400, 300}, 1, {}, {400, 300}},
        {"portrait", {300, 400}, 1, {}, {300, 400}},
        {"turned by its tag", {400, 300}, 6, {}, {300, 400}},
        {"panorama reduced", {1200, 300}, 1, {.resizeWay = KQResizeByWidth, .outputWidth = 600}, {600, 150}},
        {"enlarged", {160, 120}, 1, {.resizeWay = KQResizeFitSize, .outputWidth = 500, .outputHeight = 500},
            {500, 375}},
    };
    TemporaryFolder sources, out;
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString logo = writePicture(sources.filePath("red.png"), red, KQImageType::PNG);
    for (const KQPositionUnit unit : {KQPositionUnitPercentage, KQPositionUnitPixel}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QString("%1, unit %2").arg(c.name).arg(unit).toStdString());
            QImage black(c.stored, QImage::Format_RGB32);
            black.fill(Qt::black);
            const QString file = writePicture(sources.filePath(QString("%1.jpg").arg(c.name)), black);
            if (c.orientation != 1) {
                ASSERT_TRUE(
                    TestMetadata::set(file, {{"Exif.Image.Orientation", QString::number(c.orientation)}}));
            }
            PhotoList list({file}, {QString("%1-%2").arg(c.name).arg(unit)});
            list.data.setExportFormat("png");
            const QSizeF photo = list.photoSizes().first();
            // 5 % from the bottom right, 10 % of the height; in pixel unit the same distance in photo pixels.
            KQLayoutPlacement placement {.offset = {5, 5}, .height = 10, .opacity = 100};
            // The same distances in photo pixels: for 400 × 300 that is 20 to the side and 15 up.
            // Both units must put the logo in the same place, so the checks at the end are shared.
            if (unit == KQPositionUnitPixel)
                placement = {.offset = {0.05 * photo.width(), 0.05 * photo.height()},
                    .offsetUnit = KQPositionUnitPixel,
                    .height = 10,
                    .opacity = 100};
            KQLayoutBuilder layout(list.photoSizes());
            QString error;
            ASSERT_TRUE(layout.addImage({.path = logo, .placement = placement}, &error));
            KQBatchJob job = list.job(out.path(), layout.overlays());
            // The offsets were laid out in the builder's unit, so the job's context has to name
            // that unit too. The context is changed as a copy and then set back whole.
            job.layout.setContext([&] {
                KQLayoutContext context = job.layout.context();
                context.pUnit = layout.positionUnit();
                return context;
            }());
            job.resizeRule = c.rule;
            Answers answers;
            const KQBatchSummary summary = runJob(job, answers);
            ASSERT_EQ(summary.writtenCount(), 1);

            const QImage written = KQImageSource::open(summary.firstWrittenPath())->decodeImage(0);
            ASSERT_EQ(written.size(), c.output);
            QRect redArea;
            for (int y = 0; y < written.height(); ++y) {
                for (int x = 0; x < written.width(); ++x) {
                    // The photo is black and the logo red, so these wide thresholds separate them
                    // even at softened edges. Joining the single pixels gives the box around the
                    // logo.
                    if (qRed(written.pixel(x, y)) > 128 && qGreen(written.pixel(x, y)) < 100)
                        redArea |= QRect(x, y, 1, 1);
                }
            }
            // For 400 × 300 the logo ends at 380 and 285 and is 30 high. Its picture is twice as
            // wide as high, so it is 60 wide: 0.20 of the height, not of the width. QRect's
            // right() and bottom() are the last pixels inside, hence the + 1.
            const double W = c.output.width(), H = c.output.height();
            EXPECT_NEAR(redArea.right() + 1, 0.95 * W, 1.5);
            EXPECT_NEAR(redArea.bottom() + 1, 0.95 * H, 1.5);
            EXPECT_NEAR(redArea.height(), 0.10 * H, 1.5);
            EXPECT_NEAR(redArea.width(), 0.20 * H, 1.5);
        }
    }
}

TEST(KQBatchExport, watermarksThatDoNotShowWholeAreWarnedOfAndTheFileIsStillWritten)
{
    TemporaryFolder sources, out;
    // A portrait photo: a long text is wider than it.
    const QString portrait = writePicture(sources.filePath("portrait.jpg"), detailedPhoto(300, 400));
    const QString logo = writePicture(sources.filePath("logo.png"), detailedPhoto(40, 40), KQImageType::PNG);
    struct Case
    {
        const char *what;
        std::variant<KQLayoutText, KQLayoutImage> watermark;
        QString warning; // empty for none
    };
    // The warnings are compared in full. A long text is expected to be shortened with an ellipsis,
    // and a picture is called by its file name without the suffix. A pattern runs past the edges
    // by nature and must not be warned of.
    const Case cases[] = {
        {"in its corner", KQLayoutText {.text = "© me"}, ""},
        {"pushed off the photo", KQLayoutText {.text = "© me", .placement = {.offset = {-40, -40}}},
            "the text “© me” lies outside the photo"},
        {"wider than the photo",
            KQLayoutText {.text = "© 2025 A. Photographer, all rights reserved",
                .placement = {.anchor = KQAlignmentCenter, .offset = {0, 0}, .height = 10}},
            "the text “© 2025 A. Photographer,…” is cut at the photo's edge"},
        {"turned in its corner",
            KQLayoutImage {.path = logo, .placement = {.offset = {0, 0}, .height = 20, .angle = 45}},
            "the picture “logo” is cut at the photo's edge"},
        {"a pattern covers the photo", KQLayoutText {.text = "© me", .pattern = KQLayoutText::Pattern {}},
            ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PhotoList list({portrait}, {c.what});
        KQLayoutBuilder layout(list.photoSizes());
        QString error;
        const bool isAdded = std::holds_alternative<KQLayoutText>(c.watermark)
            ? layout.addText(std::get<KQLayoutText>(c.watermark), &error)
            : layout.addImage(std::get<KQLayoutImage>(c.watermark), &error);
        ASSERT_TRUE(isAdded) << error.toStdString();
        // Both modes must warn alike, so a dry run tells beforehand what the real run will report.
        for (const KQBatchExport::Mode mode : {KQBatchExport::Mode::DryRun, KQBatchExport::Mode::Write}) {
            Answers answers;
            const KQBatchSummary summary
                = KQBatchExport(list.job(out.path(), layout.overlays()), answers).savePhotos(mode);
            // A warned photo still counts as written; the warning stands beside the outcome and
            // does not replace it.
            ASSERT_EQ(summary.writtenCount(), 1);
            EXPECT_EQ(
                summary.results[0].warnings, c.warning.isEmpty() ? QStringList() : QStringList {c.warning});
            EXPECT_EQ(summary.warnedCount(), c.warning.isEmpty() ? 0 : 1);
        }
    }
}

TEST(KQBatchExport, workersAreFewerWhenMemoryWouldNotHoldThem)
{
    KQBatchJob job;
    job.exportFormat = "jpg";
    // The photos have no file behind them: the worker count is planned from sizes and types alone,
    // so nothing is decoded here.
    for (int i = 0; i < 20; ++i) {
        auto photo = std::make_shared<KQPhoto>();
        photo->setPhotoSize({6000, 4000});
        auto entry = std::make_shared<KQImageBrowserItem>();
        entry->repType = KQRepresentationType::Path;
        entry->path = "p.jpg";
        job.photos << KQBatchPhoto {.photo = photo, .entry = entry};
    }
    const QList<QSizeF> full = KQBatchOutputSizes(job);
    // With -1 for the memory the 8 workers asked for stay, as they do with 64 GB.
    EXPECT_EQ(KQBatchExport::workerCount(job, full, 8, -1), 8);
    EXPECT_EQ(KQBatchExport::workerCount(job, full, 8, 64LL << 30), 8);
    // About 120 MB per image: 1 GB holds six.
    EXPECT_EQ(KQBatchExport::workerCount(job, full, 8, 1LL << 30), 6);
    // One megabyte does not hold even a single photo, and still one worker is left, so the run can
    // go on and report each photo.
    EXPECT_EQ(KQBatchExport::workerCount(job, full, 8, 1 << 20), 1);
    // A photo left out for its size takes no memory, and one that needs more
    // than the whole budget is failed, not drawn: neither holds back the others.
    job.photos[3].photo->setPhotoSize({30000, 20000});
    job.photos[3].entry->path = "huge.png";
    QList<QSizeF> drawn = KQBatchOutputSizes(job);
    EXPECT_EQ(KQBatchExport::workerCount(job, drawn, 8, 1LL << 30), 6);
    // An empty output size marks a photo that is left out of the run.
    drawn[3] = QSizeF();
    EXPECT_EQ(KQBatchExport::workerCount(job, drawn, 8, 1LL << 30), 6);
    // Planned from each photo: a larger one among them lowers the count by its own share only.
    job.photos[3].photo->setPhotoSize({9000, 6000});
    // The sizes have to be computed anew, because the photo was changed after the last list was
    // made.
    drawn = KQBatchOutputSizes(job);
    EXPECT_EQ(KQBatchExport::workerCount(job, drawn, 8, 1LL << 30), 6);
    // Three quarters of 400 MB are about 300 MB, room for two photos of 120 MB each.
    EXPECT_EQ(KQBatchExport::workerCount(job, drawn, 8, 400LL << 20), 2);
    // The job's own number now takes the place of the 8, and after that the two photos left are
    // the limit, since more workers would have nothing to do.
    job.jobs = 3;
    EXPECT_EQ(KQBatchExport::workerCount(job, full, 8, -1), 3);
    job.photos.resize(2);
    EXPECT_EQ(KQBatchExport::workerCount(job, full, 8, -1), 2);
}

TEST(KQBatchExport, dryRunNamesEveryPhotoAsTheRunWouldAndWritesNothing)
{
    TemporaryFolder sources, out;
    const QString first = writePicture(sources.filePath("first.jpg"), detailedPhoto(40, 30));
    const QString second = writePicture(sources.filePath("second.jpg"), detailedPhoto(40, 30));
    QFile::copy(first, out.filePath("a.jpg"));
    // Both photos ask for "a", which is taken already, so the second name has to allow for the
    // first one although no file of it exists yet.
    PhotoList list({first, second}, {"a", "a"});
    Answers answers;
    const KQBatchSummary summary
        = KQBatchExport(list.job(out.path()), answers).savePhotos(KQBatchExport::Mode::DryRun);
    EXPECT_EQ(namesOf(summary.results), (QStringList {"a_001.jpg", "a_002.jpg"}));
    // Only the file placed there by the test remains.
    EXPECT_EQ(out.entries(), QStringList {"a.jpg"});
}

TEST(KQBatchExport, refusesAMissingFolderOrAnUnknownFormat)
{
    TemporaryFolder sources, out;
    PhotoList list({writePicture(sources.filePath("a.jpg"), detailedPhoto(40, 30))});
    Answers answers;
    // The folder is expected to be refused and not created; the last check would otherwise find
    // "nowhere" inside out.
    EXPECT_EQ(runJob(list.job(out.filePath("nowhere")), answers).end, End::Unwritable);
    // Set on the list's data, so it reaches the job that is taken from it on the next line.
    list.data.setExportFormat("gif");
    EXPECT_EQ(runJob(list.job(out.path()), answers).end, End::Unwritable);
    EXPECT_TRUE(out.entries().isEmpty());
}

TEST(KQBatchRenderer, watermarksOnPackedPixelsMatchThoseOnFourBytePixels)
{
    // Opaque photos are drawn on as 3-byte RGB to save memory; texts with an
    // outline, glow and shadow, a tiled pattern and a picture with soft alpha
    // must come out as they do on 4-byte pixels. A grey photo must take the
    // watermarks' colours.
    TemporaryFolder sources;
    QImage logo(120, 60, QImage::Format_ARGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgba(230, 40 + x, 60, std::min(255, 2 * x + y)));
    const QString logoPath = writePicture(sources.filePath("logo.png"), logo, KQImageType::PNG);
    const QString colour = writePicture(sources.filePath("colour.jpg"), detailedPhoto(640, 480, 3));
    const QString grey = writePicture(
        sources.filePath("grey.jpg"), detailedPhoto(640, 480, 1).convertToFormat(QImage::Format_Grayscale8));

    PhotoList list({colour, grey});
    KQLayoutBuilder layout(list.photoSizes());
    QString error;
    ASSERT_TRUE(layout.addText({.text = "Pattern",
                                   .color = QColor(40, 90, 250),
                                   .pattern = KQLayoutText::Pattern {},
                                   .placement = {.opacity = 30, .angle = 20}},
        &error))
        << error.toStdString();
    ASSERT_TRUE(layout.addText({.text = "© Ovelin",
                                   .color = QColor(250, 220, 30),
                                   .stroke = KQLayoutText::Stroke {.width = 30, .color = Qt::black},
                                   .shadow = KQLayoutText::Shadow {.opacity = 70},
                                   .placement = {.height = 12, .opacity = 90}},
        &error))
        << error.toStdString();
    ASSERT_TRUE(
        layout.addText({.text = "glow",
                           .color = Qt::red,
                           .glow = KQLayoutText::Glow {.color = Qt::green},
                           .placement = {.anchor = KQAlignmentBottomLeft, .height = 10, .opacity = 100}},
            &error))
        << error.toStdString();
    ASSERT_TRUE(layout.addImage(
        {.path = logoPath,
            .placement = {.anchor = KQAlignmentTopLeft, .height = 20, .opacity = 60, .angle = 15}},
        &error))
        << error.toStdString();
    TemporaryFolder out;
    const KQBatchJob job = list.job(out.path(), layout.overlays());
    const KQBatchRenderer renderer(job);

    for (qsizetype position = 0; position < job.photos.size(); ++position) {
        SCOPED_TRACE(position == 0 ? "colour" : "grey");
        const QSize size(640, 480);
        const QImage packed = renderer.createOutputImage(position, QSizeF(size), &error);
        // If the renderer did not use three bytes per pixel here, the comparison below would prove
        // nothing.
        ASSERT_EQ(packed.format(), QImage::Format_RGB888) << error.toStdString();

        // The reference is built by hand from the same decoded photo at the same size, so what
        // differs is only the format it is drawn on.
        QImage photo = KQBatchRenderer::decodePhoto(job.photos.at(position), size, &error);
        QImage reference = photo.convertToFormat(QImage::Format_RGB32);
        // Laid out on a copy, so the job that the renderer also works with keeps its own context
        // and positions.
        KQLayout drawn = job.layout.copy();
        const KQBatchPhoto &entry = job.photos.at(position);
        drawn.setContext(*KQLayoutContext::forOutputImage(
            job.layout.context(), entry.photo->index(), QSizeF(size), entry.photo->photoSize().width()));
        drawn.layOutPhoto(entry.photo->index(), entry.photo, false);
        {
            KQBitmapContext canvas(reference);
            drawn.drawOverlays(canvas.painter());
            // The picture is taken back from the canvas before the comparison reads it.
            reference = canvas.takeImage();
        }
        // Blending on the two formats may round differently, so two steps per channel are allowed.
        EXPECT_LE(TestImages::maxChannelDifference(packed, reference), 2);
        // The watermarks are there, in colour on the grey photo too.
        EXPECT_GT(TestImages::maxChannelDifference(packed, photo.convertToFormat(QImage::Format_RGB32)), 100);
        int colouredPixels = 0;
        for (int y = 0; y < packed.height(); ++y)
            for (int x = 0; x < packed.width(); ++x) {
                const QRgb pixel = packed.pixel(x, y);
                // In a grey photo red and blue are equal, so the pixels counted there come from
                // the watermarks. Had the drawing stayed grey, the count would be zero.
                colouredPixels += std::abs(qRed(pixel) - qBlue(pixel)) > 60;
            }
        EXPECT_GT(colouredPixels, 500);
    }
}

TEST(KQBatchExport, photosWhoseNamesAreNotUtf8AreFoundReadAndWrittenUnderTheirShownNames)
{
    TemporaryFolder sources, out;
    struct Fixture
    {
        QByteArray name;
        const char *type;
    };
    // The bytes ff, e9 and fe do not form valid UTF-8 in these places, so no QString can hold the
    // names exactly as they are.
    const Fixture fixtures[] = {{"\xff-jpeg.jpg", KQImageType::JPEG}, {"caf\xe9.png", KQImageType::PNG},
        {"\xfe.tif", KQImageType::TIFF}};
    for (const Fixture &fixture : fixtures) {
        const QString plain = writePicture(sources.filePath("plain"), detailedPhoto(40, 30), fixture.type);
        const QByteArray named = QFile::encodeName(sources.path()) + '/' + fixture.name;
        // The system's rename takes raw bytes, while a name passed through QString would be
        // encoded anew and lose them.
        ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), named.constData()), 0);
    }

    QList<KQImportProblem> problems;
    const QStringList files
        = KQBatchInput::picturePaths({sources.path()}, KQBatchInput::Folders::TopLevelOnly, &problems);
    EXPECT_TRUE(problems.isEmpty());
    ASSERT_EQ(files.size(), 3);
    // A path that came out of the folder listing is put back in and must find the same file,
    // though its name could not be kept as plain text.
    EXPECT_EQ(KQBatchInput::picturePaths({files.first()}, KQBatchInput::Folders::TopLevelOnly, &problems),
        files.mid(0, 1));
    EXPECT_TRUE(problems.isEmpty());

    PhotoList list(files);
    Answers answers;
    const KQBatchSummary summary = runJob(list.job(out.path()), answers);
    EXPECT_EQ(summary.writtenCount(), 3);
    QStringList names = namesOf(summary.results);
    // Sorted, so the test does not depend on the order in which such names are listed.
    names.sort();
    // Each unreadable byte appears as the replacement character, and the suffix follows the export
    // format, not the source.
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("caf\uFFFD.jpg"), QStringLiteral("\uFFFD-jpeg.jpg"),
            QStringLiteral("\uFFFD.jpg")}));
    for (const KQBatchPhotoResult &result : summary.results) {
        const auto written = KQImageSource::open(result.outputPath);
        ASSERT_TRUE(written) << result.outputPath.toStdString();
        EXPECT_EQ(written->imageSize(0), QSize(40, 30));
    }
}

// The memory plan: photos are started only while those in flight leave room,
// and a photo that alone needs more than the run has is failed with its
// reason while the others are written.
TEST(KQBatchExport, memoryBudgetAdmitsPhotosByTheirOwnSizeAndFailsOnlyTheOneOverIt)
{
    TemporaryFolder sources, out;
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files << writePicture(sources.filePath(QStringLiteral("small%1.png").arg(i)), detailedPhoto(40, 30));
    // Placed at index 2, so that small photos come both before and after the large one.
    files.insert(2, writePicture(sources.filePath("large.png"), detailedPhoto(400, 300)));
    PhotoList list(files);
    KQBatchJob job = list.job(out.path(), {}, 4);
    job.exportFormat = "png";
    const QList<QSizeF> sizes = KQBatchOutputSizes(job);
    const qint64 small = KQBatchExport::memoryNeed(job, 0, sizes[0]);
    const qint64 large = KQBatchExport::memoryNeed(job, 2, sizes[2]);
    // The second case below relies on this: its budget is 6 small photos, which must be clearly
    // too little for the large one.
    ASSERT_GT(large, 50 * small);

    struct Case
    {
        const char *name;
        qint64 available; // the budget is three quarters of it
        Outcome largeOutcome;
    };
    // Undoes the three quarters: the first budget is about large + small, so the large photo fits
    // with hardly anything beside it. The second is 8 × 3 / 4 = 6 times the small need.
    for (const Case &c : {Case {"room for the large one alone", (large + small) / 3 * 4, Outcome::Written},
             Case {"no room for the large one", 8 * small, Outcome::Failed}}) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        // A fresh folder for each case, so files of the first do not stand in the way of the
        // second.
        job.folder = folder.path();
        Answers answers;
        KQBatchExport run(job, answers);
        run.setAvailableMemory(c.available);
        const KQBatchSummary summary = run.savePhotos();
        ASSERT_EQ(summary.results.size(), 5);
        // The small photos must be written in both cases, which shows that the large one neither
        // blocks the queue nor ends the run.
        for (int i : {0, 1, 3, 4})
            EXPECT_EQ(summary.results[i].outcome, Outcome::Written) << i;
        EXPECT_EQ(summary.results[2].outcome, c.largeOutcome);
        if (c.largeOutcome == Outcome::Failed)
            EXPECT_TRUE(summary.results[2].reason.startsWith("not enough memory: drawing it takes about"))
                << summary.results[2].reason.toStdString();
    }
}
