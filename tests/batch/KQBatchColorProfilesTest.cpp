// Colour profiles through a batch run, checked against ImageMagick's
// conversion (LittleCMS at 16 bits) of the same files.

#include "batch/KQBatchExport.h"
#include "batch/KQBatchJob.h"
#include "batch/KQBatchQuestions.h"
#include "batch/KQLayoutBuilder.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "platform/KQColorManagement.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Our 8-bit transforms against ImageMagick's 16-bit ones: within 2 levels on
// every pixel, for RGB profiles (matrices and curves) and CMYK ones (tables)
// alike; JPEG outputs add their compression's error.
constexpr int Tolerance = 2;
// Added to Tolerance for jpg outputs, so their limit is 14 levels per channel where the other
// formats get 2.
constexpr int JpegLoss = 12;

// Ends in a slash because the profile file names are appended to it directly.
const QString profiles = QStringLiteral("/usr/share/color/icc/ghostscript/");

// The whole file, or an empty array when it cannot be opened. An empty array counts as sRGB in
// KQIsSRgbLike, so a missing wide-gamut profile makes the checks that expect false fail.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs ImageMagick without a shell, so paths with spaces need no quoting. True only when the
// program started, ended by itself within 30 seconds and returned 0; callers assert on it because
// their next step reads the file it writes.
bool convert(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Saturated colours, where wide-gamut spaces differ most from sRGB.
QImage colourfulPhoto()
{
    QImage image(48, 32, QImage::Format_RGB32);
    // Red runs from 0 to 255 over the 48 columns and green over the 32 rows; blue flips between 20
    // and 230 from pixel to pixel. The last pixel of the first row is (255, 0, 230), as 47 + 0 is
    // odd.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 47, y * 255 / 31, (x + y) % 2 ? 230 : 20));
    return image;
}

// Fixed replies to whatever a run may ask, so that it goes on without a user.
struct Answers : KQBatchQuestions
{
    PhotoBigger askPhotoBigger() override { return PhotoBigger::Continue; }
    NoPicture askNoPicture(const QString &) override { return NoPicture::OK; }
    NameRepetition askNameRepetition(const QString &) override { return NameRepetition::Replace; }
};

// One photo through a run into folder as format, optionally with a picture
// watermark; the path written.
QString runBatch(const QString &photo, const QString &folder, const QString &format, const QString &logo = {})
{
    // Every call starts with empty managers, so the imported photo is the one at index 0. records
    // is declared before data, which holds a pointer to it, and so outlives it.
    EXPECT_TRUE(QDir().mkpath(folder));
    KQPhotoManager records;
    KQDataManager data;
    KQOverlayManager noWatermarks;
    data.setPhotoManager(&records);
    EXPECT_EQ(KQPhotoImporter(data, noWatermarks).importFiles({photo}).addedPhotos, 1);
    data.GetPhotoSize(0);
    // One name for the one photo. It keeps the source's extension, as in "adobe-rgb.png-out".
    data.setExportNames({QFileInfo(photo).fileName() + "-out"});
    data.setExportFormat(format);
    // JpegLoss holds for files written at this quality; a lower one would need a wider limit.
    data.setQuality(1.0);
    QList<KQOverlayPtr> overlays;
    if (!logo.isEmpty()) {
        // The builder needs the photo's size, so this has to follow the import.
        KQLayoutBuilder builder({records.photoAtIndex(0)->photoSize()});
        QString error;
        // Centred without offset and fully opaque, so the output's middle pixel shows the logo's
        // colour with nothing of the photo mixed in.
        EXPECT_TRUE(builder.addImage(
            {.path = logo,
                .placement = {.anchor = KQAlignmentCenter, .offset = {0, 0}, .height = 50, .opacity = 100}},
            &error));
        overlays = builder.overlays();
    }
    Answers answers;
    // The job is made from data and overlays here, so every setting has to be in place before this
    // line.
    const KQBatchSummary summary
        = KQBatchExport(KQBatchJob::snapshot(data, overlays, folder), answers, nullptr, nullptr).savePhotos();
    // EXPECT rather than ASSERT, since Google Test's ASSERT macros return without a value and this
    // function has to return a path.
    EXPECT_EQ(summary.writtenCount(), 1);
    return summary.firstWrittenPath();
}

// The stored numbers as RGB32, with an embedded profile left unapplied. Images to be compared thus
// share one format; a file that cannot be read gives a null image.
QImage pixelsOf(const QString &path)
{
    QImage image(path);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(KQColorManagement, tellsSRgbFromOtherSpaces)
{
    EXPECT_TRUE(KQIsSRgbLike({}));
    EXPECT_TRUE(KQIsSRgbLike("not a profile"));
    EXPECT_TRUE(KQIsSRgbLike(QColorSpace(QColorSpace::SRgb).iccProfile()));
    EXPECT_TRUE(KQIsSRgbLike(fileBytes(profiles + "srgb.icc")));
    EXPECT_TRUE(KQIsSRgbLike(fileBytes(profiles + "default_cmyk.icc"))); // not RGB: nothing to convert
    EXPECT_FALSE(KQIsSRgbLike(fileBytes(profiles + "a98.icc")));
    EXPECT_FALSE(KQIsSRgbLike(fileBytes(profiles + "rommrgb.icc")));
    EXPECT_FALSE(KQIsSRgbLike(QColorSpace(QColorSpace::DisplayP3).iccProfile()));

    // Grey samples have no colour channels to convert: the call must return false and say why in
    // error.
    QImage grey(4, 4, QImage::Format_Grayscale8);
    QString error;
    EXPECT_FALSE(KQConvertColors(grey, fileBytes(profiles + "a98.icc"), KQColorDirection::ToSRgb, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(KQColorManagement, everyPixelFormatConvertsAlikeAndKeepsItsAlpha)
{
    const QByteArray wide = fileBytes(profiles + "a98.icc");
    QImage original(32, 8, QImage::Format_ARGB32);
    // Alpha depends on the row alone and falls from 255 to 87. It never reaches 0, where a
    // premultiplied pixel would lose its colour.
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            original.setPixel(x, y, qRgba(x * 8, 255 - x * 8, y * 30, 255 - y * 24));
    QImage reference = original;
    QString error;
    ASSERT_TRUE(KQConvertColors(reference, wide, KQColorDirection::FromSRgb, &error)) << error.toStdString();
    // Without this check, a conversion that did nothing would pass all the comparisons below.
    EXPECT_GT(TestImages::maxChannelDifference(reference, original), 10) << "the colours moved";
    for (int y = 0; y < original.height(); ++y)
        EXPECT_EQ(qAlpha(reference.pixel(0, y)), qAlpha(original.pixel(0, y)));

    // The ARGB32 result is the yardstick. It is brought to each format after its conversion, so
    // formats without alpha lose it on both sides, and one level is left for rounding.
    for (const QImage::Format format :
        {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(format);
        QImage image = original.convertToFormat(format);
        ASSERT_TRUE(KQConvertColors(image, wide, KQColorDirection::FromSRgb, &error)) << error.toStdString();
        EXPECT_EQ(image.format(), format);
        const QImage expected = reference.convertToFormat(format);
        EXPECT_LE(TestImages::maxPremultipliedDifference(image, expected), 1);
    }
    // Back again: 8-bit samples through the wider gamut lose a few levels.
    ASSERT_TRUE(KQConvertColors(reference, wide, KQColorDirection::ToSRgb, &error));
    EXPECT_LE(TestImages::maxChannelDifference(reference, original), 8);
}

TEST(KQBatchColorProfiles, outputsKeepTheProfileOrAreConvertedToSRgbAsImageMagickConverts)
{
    TemporaryFolder folder;
    const QString plain = folder.filePath("plain.png");
    ASSERT_TRUE(KQWriteImage(colourfulPhoto(), plain, KQImageType::PNG));
    const QString sRgb = profiles + "srgb.icc";

    struct Source
    {
        const char *name;
        QStringList making; // convert's arguments between the plain PNG and the file
        QString profile; // the profile the RGB outputs must carry; empty for CMYK sources
        QStringList toSRgb; // convert's arguments that turn the source into sRGB
    };
    // ImageMagick's -profile attaches a profile to an image that has none and converts one that
    // has. Hence the pairs: the first names the space the numbers are in, the second the target.
    // The plain CMYK files carry no profile, so their reference starts from
    // KQDefaultCmykProfilePath, which the batch run must assume as well.
    const Source sources[] = {
        {"adobe-rgb.png", {"-profile", profiles + "a98.icc"}, profiles + "a98.icc", {"-profile", sRgb}},
        {"prophoto.tiff", {"-profile", profiles + "rommrgb.icc"}, profiles + "rommrgb.icc",
            {"-profile", sRgb}},
        {"adobe-rgb.jpg", {"-quality", "100", "-profile", profiles + "a98.icc"}, profiles + "a98.icc",
            {"-profile", sRgb}},
        {"cmyk-profiled.jpg", {"-profile", sRgb, "-profile", profiles + "ps_cmyk.icc"}, {},
            {"-profile", sRgb}},
        {"cmyk-plain.jpg", {"-colorspace", "CMYK"}, {},
            {"-profile", QString::fromLatin1(KQDefaultCmykProfilePath), "-profile", sRgb}},
        {"cmyk-profiled.tiff", {"-profile", sRgb, "-profile", profiles + "ps_cmyk.icc"}, {},
            {"-profile", sRgb}},
        {"cmyk-plain.tiff", {"-colorspace", "CMYK"}, {},
            {"-profile", QString::fromLatin1(KQDefaultCmykProfilePath), "-profile", sRgb}},
    };
    for (const Source &source : sources) {
        SCOPED_TRACE(source.name);
        const QString path = folder.filePath(source.name);
        ASSERT_TRUE(convert(QStringList {plain} + source.making + QStringList {path}));
        const QString expectedPath = folder.filePath(QString(source.name) + "-in-srgb.png");
        // Made from the source file itself rather than the plain PNG, so losses in making the
        // source are in the reference too.
        ASSERT_TRUE(convert(QStringList {path} + source.toSRgb + QStringList {"-depth", "8", expectedPath}));
        const QImage inSRgb = pixelsOf(expectedPath);
        const bool isCmyk = source.profile.isEmpty();
        const QImage stored = isCmyk ? inSRgb : pixelsOf(path); // Qt reads the stored values

        // Each source and format pair gets a folder of its own, such as "adobe-rgb.png-tiff".
        for (const char *format : {"png", "tiff", "jpg", "bmp"}) {
            SCOPED_TRACE(format);
            const QString output
                = runBatch(path, folder.filePath(QString(source.name) + "-" + format), format);
            const QByteArray carried = TestMetadata::iccProfile(output);
            const bool isBmp = QLatin1String(format) == QLatin1String("bmp");
            // RGB outputs keep the source's pixels and profile; BMP and CMYK
            // sources come out in sRGB.
            if (isBmp || isCmyk)
                EXPECT_TRUE(KQIsSRgbLike(carried));
            else
                EXPECT_EQ(carried, fileBytes(source.profile));
            const QImage written = pixelsOf(output);
            // For adobe-rgb.png, the BMP is compared with ImageMagick's sRGB version and the TIFF
            // with the source's own numbers. For CMYK sources both names mean the sRGB version.
            const QImage &expected = isBmp ? inSRgb : stored;
            const bool isJpeg = QLatin1String(format) == QLatin1String("jpg");
            EXPECT_LE(
                TestImages::maxChannelDifference(written, expected), Tolerance + (isJpeg ? JpegLoss : 0));
        }
    }
}

TEST(KQBatchColorProfiles, aRedLogoStaysTheSameRedOnAWideGamutPhoto)
{
    TemporaryFolder folder;
    const QString plain = folder.filePath("plain.png");
    ASSERT_TRUE(KQWriteImage(colourfulPhoto(), plain, KQImageType::PNG));
    const QString logo = folder.filePath("logo.png");
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(qRgb(230, 30, 40));
    ASSERT_TRUE(KQWriteImage(red, logo, KQImageType::PNG));

    for (const char *profile : {"a98.icc", "rommrgb.icc"}) {
        SCOPED_TRACE(profile);
        const QString photo = folder.filePath(QString("photo-%1.png").arg(profile));
        ASSERT_TRUE(convert({plain, "-profile", profiles + profile, photo}));
        const QString output = runBatch(photo, folder.filePath(profile), "png", logo);
        // Seen through the photo's profile, the middle is the logo's sRGB red.
        const QString seen = folder.filePath(QString("seen-%1.png").arg(profile));
        // This converts only if the output still carries the photo's profile; otherwise sRGB would
        // merely be attached and the numbers would stay as they are.
        ASSERT_TRUE(convert({output, "-profile", profiles + "srgb.icc", "-depth", "8", seen}));
        const QImage inSRgb = pixelsOf(seen);
        EXPECT_TRUE(TestImages::colourNear(
            inSRgb, inSRgb.width() / 2, inSRgb.height() / 2, QColor(230, 30, 40), Tolerance));
        // Unconverted, the same numbers would show another red.
        EXPECT_FALSE(TestImages::colourNear(
            pixelsOf(output), inSRgb.width() / 2, inSRgb.height() / 2, QColor(230, 30, 40), 10));
    }
}
