/*
 * Runs the built ovelin-batch as a separate process and checks watermark profiles end to end:
 * using a built-in one by name, saving one from options and applying it again, and replacing text
 * in one. Each test writes a flat grey PNG into its own temporary folders, and run() hands back
 * the exit status and both output streams. Results are judged from the pixels of the written
 * picture, where a light or red pixel can only come from a watermark. The runs of one test share a
 * data folder, so a profile saved by one run is there for the next.
 */
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Finished
{
    int status = -1;
    QString out;
    QString err;
};

// ovelin-batch with its user data (the "My Profiles" folder) in dataFolder.
Finished run(const QString &dataFolder, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The change goes into a copy of the environment given to the child, so the test process keeps
    // its own.
    environment.insert("XDG_DATA_HOME", dataFolder);
    // A value inherited from the shell that started the tests would otherwise reach the child.
    environment.remove("OVELIN_RESOURCES");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(OVELIN_BATCH_EXECUTABLE), arguments);
    // EXPECT, not ASSERT: the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(process.waitForFinished(60000));
    // A crashed process has no meaningful exit code, so it becomes -1, which matches neither the 0
    // nor the 2 the tests expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError())};
}

QString writeGreyPhoto(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // qGray of this colour is 90, half the limit of 180 in lightPixels, and PNG keeps it exactly,
    // so the bare photo counts no light pixels.
    image.fill(QColor(90, 90, 90));
    EXPECT_TRUE(KQWriteImage(image, path, KQImageType::PNG, {.quality = 1, .properties = {}}));
    return path;
}

QImage decoded(const QString &path)
{
    const auto source = KQImageSource::open(path);
    // A picture that cannot be opened gives a null image, whose size fails the 800 by 600 check.
    return source ? source->decodeImage(0) : QImage();
}

// Pixels of area clearly lighter than the grey photo.
int lightPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside, hence <=: a height of 80
    // from 0 covers rows 0 to 79.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) > 180;
    return count;
}

TEST(OvelinBatchProfiles, aBuiltInProfileByNameMarksThePhotoWhereItsLayoutSays)
{
    TemporaryFolder data, sources, out;
    const QString photo = writeGreyPhoto(sources.filePath("grey.png"), 800, 600);

    const Finished listed = run(data.path(), {"--list-profiles"});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    for (const char *profile : {"Text/Bold Corner", "Script/Diagonal Preview", "Text & Image/Copyright Seal",
             "Info Stamp/Camera Line"})
        EXPECT_TRUE(listed.out.split('\n').contains(profile)) << profile;

    // White capitals 3 % in from the top-left corner, nothing elsewhere.
    const Finished finished
        = run(data.path(), {"--profile", "Bold Corner", "--format", "png", "--out", out.path(), photo});
    // ASSERT, since the pixel checks below mean nothing without a written picture.
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    const QImage written = decoded(out.filePath("grey.png"));
    ASSERT_EQ(written.size(), QSize(800, 600));
    EXPECT_GT(lightPixels(written, QRect(0, 0, 400, 80)), 200);
    // Rows 100 to 599 over the full width must stay bare. Rows 80 to 99 are in neither area.
    EXPECT_EQ(lightPixels(written, QRect(0, 100, 800, 500)), 0);

    const Finished unknown = run(data.path(), {"--profile", "No Such Profile", "--out", out.path(), photo});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains("No Such Profile")) << unknown.err.toStdString();
}

TEST(OvelinBatchProfiles, aSavedBuiltLayoutComesBackByNameWithItsPictureCopied)
{
    TemporaryFolder data, sources, out;
    const QString photo = writeGreyPhoto(sources.filePath("grey.png"), 800, 600);
    const QString logo = sources.filePath("logo.png");
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(logo));

    // This run has the same data folder as the saving run below, so a refusal must not get in the
    // way of a later save.
    const Finished refused = run(data.path(), {"--image", logo, "--save-profile", ".hidden"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("cannot start with a dot")) << refused.err.toStdString();

    const Finished saved = run(data.path(),
        {"--image", logo, "--anchor", "bottom-right", "--offset", "5,5", "--height", "10", "--opacity", "100",
            "--save-profile", "Red Logo"});
    ASSERT_EQ(saved.status, 0) << saved.err.toStdString();
    // The package is a folder named after the profile, with the picture under a new name inside
    // it.
    const QString package = data.filePath("Ovelin/My Profiles/Red Logo.ovlt");
    EXPECT_TRUE(QFile::exists(package + "/Red Logo.jpg"));
    EXPECT_TRUE(QFile::exists(package + "/Stickers/Stickers_0.png"));
    // The profile keeps its own copy of the picture.
    ASSERT_TRUE(QFile::remove(logo));

    // The list shows the group before the name, while --profile below takes the bare name.
    EXPECT_TRUE(run(data.path(), {"--list-profiles"}).out.split('\n').contains("My Profiles/Red Logo"));
    // A quick text is drawn over the profile's watermarks.
    const Finished applied = run(data.path(),
        {"--profile", "Red Logo", "--text", "X", "--anchor", "top-left", "--format", "png", "--out",
            out.path(), photo});
    ASSERT_EQ(applied.status, 0) << applied.err.toStdString();
    const QImage written = decoded(out.filePath("grey.png"));
    // 10 % of 600 = 60 px square, 5 % (40 px, 30 px) in from the bottom right.
    EXPECT_TRUE(TestImages::colourNear(written, 800 - 40 - 2, 600 - 30 - 2, Qt::red, 10));
    // The square covers x 700 to 759 and y 510 to 569. The check above reads (758, 568), this one
    // (702, 512), so both corners together pin its size and place.
    EXPECT_TRUE(TestImages::colourNear(written, 800 - 40 - 58, 600 - 30 - 58, Qt::red, 10));
    // (762, 572) lies just outside the square.
    EXPECT_FALSE(TestImages::colourNear(written, 800 - 40 + 2, 600 - 30 + 2, Qt::red, 60));
    EXPECT_GT(lightPixels(written, QRect(0, 0, 200, 100)), 20);
}

TEST(OvelinBatchProfiles, replaceChangesAProfilesTextAndRefusesOneNoTextHolds)
{
    TemporaryFolder data, sources, plain, replaced;
    const QString photo = writeGreyPhoto(sources.filePath("grey.png"), 800, 600);
    // Appended after each run's own options, so the photo stays the last argument.
    const QStringList common = {"--profile", "Centered Signature", "--format", "png", photo};
    ASSERT_EQ(run(data.path(), QStringList {"--out", plain.path()} + common).status, 0);
    const Finished finished
        = run(data.path(), QStringList {"--replace", "Your Name=W", "--out", replaced.path()} + common);
    ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
    // One short letter in place of the name: far less ink.
    const QRect whole(0, 0, 800, 600);
    // Both runs draw the same photo with the same profile, so the two counts differ only by the
    // replaced text.
    const int before = lightPixels(decoded(plain.filePath("grey.png")), whole);
    const int after = lightPixels(decoded(replaced.filePath("grey.png")), whole);
    // Without this check, a run that dropped the text altogether would also pass the comparison
    // below.
    EXPECT_GT(after, 0);
    EXPECT_LT(after, before / 2);

    const Finished refused
        = run(data.path(), QStringList {"--replace", "Nobody=W", "--out", replaced.path()} + common);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("no text of the profile holds “Nobody”")) << refused.err.toStdString();
}

} // namespace
