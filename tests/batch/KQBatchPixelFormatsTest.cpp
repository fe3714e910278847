// Every sample layout the codecs hand out, kept, shrunk and enlarged, under
// every kind of watermark. Built a second time with AddressSanitizer
// (tests/sanitized), which `make test` runs too.

#include "batch/KQBatchJob.h"
#include "batch/KQBatchRenderer.h"
#include "batch/KQLayoutBuilder.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "pictures/KQGroup.h"
#include "platform/KQBitmapContext.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestPngWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using TestPngWriter::ColourType;

// Both are even, so the scales 0.5 and 2.0 in the test give whole sizes, 20 × 15 and 80 × 60, and
// the int casts there drop nothing.
constexpr int Width = 40;
constexpr int Height = 30;

// A PNG fixture: its layout, and for palettes the number of colours and
// whether some are transparent.
struct PngCase
{
    // Becomes the file name with ".png" added, so it must be unique in the table. The test also
    // finds rgb-8 and rgba-8 by these names, as sources for the converted files.
    const char *name;
    TestPngWriter::Layout layout;
    bool hasTransparentColours = false;
};

// A true inside the inner braces belongs to the layout; one after them sets hasTransparentColours.
constexpr PngCase pngCases[] = {
    {"grey-1", {ColourType::Grey, 1}},
    {"grey-2", {ColourType::Grey, 2}},
    {"grey-4", {ColourType::Grey, 4}},
    {"grey-8", {ColourType::Grey, 8}},
    {"grey-16", {ColourType::Grey, 16}},
    {"grey-alpha-8", {ColourType::GreyAlpha, 8}},
    {"grey-alpha-16", {ColourType::GreyAlpha, 16}},
    {"rgb-8", {ColourType::RGB, 8}},
    {"rgb-16", {ColourType::RGB, 16}},
    {"rgba-8", {ColourType::RGBA, 8}},
    {"rgba-16", {ColourType::RGBA, 16}},
    {"palette-1", {ColourType::Palette, 1}},
    {"palette-2", {ColourType::Palette, 2}},
    {"palette-4", {ColourType::Palette, 4}},
    {"palette-8", {ColourType::Palette, 8}},
    {"palette-4-transparent", {ColourType::Palette, 4}, true},
    {"palette-8-transparent", {ColourType::Palette, 8}, true},
    {"interlaced-grey-2", {ColourType::Grey, 2, true}},
    {"interlaced-rgba-8", {ColourType::RGBA, 8, true}},
    {"interlaced-rgba-16", {ColourType::RGBA, 16, true}},
    {"interlaced-palette-4-transparent", {ColourType::Palette, 4, true}, true},
};

// Capped at 16 colours, so depths 1, 2, 4 and 8 give 2, 4, 16 and 16. An 8-bit palette is
// therefore shorter than its indices could reach, and samplesOf must stay below this size.
int paletteSize(const PngCase &c)
{
    return std::min(1 << c.layout.bitDepth, 16);
}

QRgb paletteColour(const PngCase &c, int index)
{
    // The first colour is fully transparent and the last opaque; with 16 colours the steps are 17
    // apart. A palette has at least two colours, so the divisor is never zero.
    const int alpha = !c.hasTransparentColours ? 255 : index * 255 / (paletteSize(c) - 1);
    // The three channels step differently, so swapped channels or a wrong index show. Index 1
    // gives 67, 171, 229; index 4 wraps round to 12, 52, 60.
    return qRgba(index * 67 % 256, (index * 131 + 40) % 256, (index * 29 + 200) % 256, alpha);
}

// Colour channels run in diagonal ramps, alpha from 0 at the left to opaque
// at the right, so that every channel and the transparent edge show.
double modelValue(int x, int y, int channel, bool isAlpha)
{
    // Dividing by Width - 1 makes the last column, x = 39, exactly 1.0.
    if (isAlpha)
        return double(x) / (Width - 1);
    // The remainder keeps the value within 0 to 1: x = 39, y = 29 in channel 0 gives 350, which
    // wraps to 94, so 94 / 255. The 40 per channel keeps the channels apart.
    return double((x * 6 + y * 4 + channel * 40) % 256) / 255.0;
}

// Returns one number per sample whatever the bit depth, row by row with the channels of a pixel
// side by side. truthOf indexes the result by the same order, so the two must change together.
std::vector<uint16_t> samplesOf(const PngCase &c)
{
    const int channels = TestPngWriter::channelCount(c.layout.colourType);
    const bool hasAlpha
        = c.layout.colourType == ColourType::GreyAlpha || c.layout.colourType == ColourType::RGBA;
    // At 16 bits this is 65535, the most a uint16_t holds, so the casts below lose nothing.
    const int maximum = (1 << c.layout.bitDepth) - 1;
    std::vector<uint16_t> samples;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            for (int channel = 0; channel < channels; ++channel) {
                // A palette sample is an index, not a brightness. The indices form blocks 3 wide
                // and 2 high; x / 3 + y / 2 runs from 0 to 13 + 14 = 27, so even 16 colours all
                // occur.
                if (c.layout.colourType == ColourType::Palette)
                    samples.push_back(uint16_t((x / 3 + y / 2) % paletteSize(c)));
                else
                    samples.push_back(uint16_t(std::lround(
                        modelValue(x, y, channel, hasAlpha && channel == channels - 1) * maximum)));
            }
    return samples;
}

// What a decoder must hand out for the fixture, premultiplied.
QImage truthOf(const PngCase &c)
{
    // Starting from the stored samples, not from modelValue, brings the coarse steps of low depths
    // into the truth. In grey-2, x = 10, y = 10 has the model value 100 / 255, is stored as 1 of 3
    // and must come back as 85, not 100.
    const std::vector<uint16_t> samples = samplesOf(c);
    const int channels = TestPngWriter::channelCount(c.layout.colourType);
    const double maximum = (1 << c.layout.bitDepth) - 1;
    // Filled with straight alpha, as qRgba gives it; the conversion at the end premultiplies.
    QImage truth(Width, Height, QImage::Format_ARGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // Points at the first channel of pixel (x, y); s[1] to s[3] exist only where the
            // colour type has that many channels.
            const uint16_t *s = &samples[(size_t(y) * Width + x) * channels];
            // Scales a sample of any depth to 0 to 255. It must not be used for palettes, where
            // s[0] is an index.
            auto eight = [&](int channel) { return int(std::lround(s[channel] * 255.0 / maximum)); };
            QRgb colour = 0;
            switch (c.layout.colourType) {
            case ColourType::Grey:
                colour = qRgb(eight(0), eight(0), eight(0));
                break;
            case ColourType::GreyAlpha:
                colour = qRgba(eight(0), eight(0), eight(0), eight(1));
                break;
            case ColourType::RGB:
                colour = qRgb(eight(0), eight(1), eight(2));
                break;
            case ColourType::RGBA:
                colour = qRgba(eight(0), eight(1), eight(2), eight(3));
                break;
            case ColourType::Palette:
                colour = paletteColour(c, s[0]);
                break;
            }
            truth.setPixel(x, y, colour);
        }
    return truth.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure. The file is closed on return, so the bytes are there when
    // the next step opens it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ImageMagick makes what Qt cannot write: CMYK JPEG and TIFF, 16-bit TIFF.
bool convert(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    // False if the program cannot be started, takes over 30 seconds, crashes or reports an error.
    // The exit status is asked before the exit code, which means nothing after a crash.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// The photos of a run, filled from files as ovelin-batch fills them.
struct PhotoList
{
    // data is given the address of records, so records is declared first and destroyed last.
    KQPhotoManager records;
    KQDataManager data;
    KQOverlayManager noWatermarks;

    explicit PhotoList(const QStringList &files)
    {
        data.setPhotoManager(&records);
        // A refused file shows here. It has to be EXPECT, because gtest's ASSERT macros return
        // from the function and cannot be used in a constructor or in a helper that returns a
        // value.
        EXPECT_EQ(KQPhotoImporter(data, noWatermarks).importFiles(files).addedPhotos, files.size());
        QStringList names;
        for (qint64 i = 0; i < data.photoCount(); ++i) {
            data.GetPhotoSize(i);
            // The export names are the photo indices, one for each photo and no two alike.
            names << QString::number(i);
        }
        data.setExportNames(names);
        data.setExportFormat("png");
    }

    // In the order of the records, one size per photo, which is what the layout builder is given.
    QList<QSizeF> photoSizes() const
    {
        QList<QSizeF> sizes;
        for (const KQPhotoPtr &photo : records.photos())
            sizes << photo->photoSize();
        return sizes;
    }
};

// A picture watermark: red, with an alpha ramp, so that blending shows.
QString writeLogo(const QString &path)
{
    QImage logo(24, 12, QImage::Format_ARGB32);
    // Alpha runs from 80 at the left to 80 + 23 * 7 = 241 at the right, so no pixel is fully
    // opaque or fully transparent and each one has to be blended.
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgba(230, 30, 40, 80 + x * 7));
    EXPECT_TRUE(KQWriteImage(logo, path, KQImageType::PNG));
    return path;
}

enum class Watermark { Text, Picture, Pattern, Group };

// Builds the watermarks afresh for each call, for all photos in list at once. An error in the
// builder marks the test as failed but still returns what was built.
QList<KQOverlayPtr> watermarks(Watermark kind, PhotoList &list, const QString &logo)
{
    KQLayoutBuilder builder(list.photoSizes());
    QString error;
    // Text and picture sit in opposite corners, so the group that joins them spans much of the
    // photo.
    const KQLayoutText text {.text = "Ov",
        .color = QColor(250, 240, 20),
        .stroke = KQLayoutText::Stroke {.width = 20},
        .placement = {.anchor = KQAlignmentTopLeft, .offset = {5, 5}, .height = 45, .opacity = 100}};
    const KQLayoutImage picture {.path = logo,
        .placement = {.anchor = KQAlignmentBottomRight, .offset = {5, 5}, .height = 40, .opacity = 100}};
    switch (kind) {
    case Watermark::Text:
        EXPECT_TRUE(builder.addText(text, &error)) << error.toStdString();
        break;
    case Watermark::Picture:
        EXPECT_TRUE(builder.addImage(picture, &error)) << error.toStdString();
        break;
    case Watermark::Pattern:
        EXPECT_TRUE(builder.addText({.text = "x",
                                        .color = QColor(20, 240, 250),
                                        .pattern = KQLayoutText::Pattern {.size = 100, .spacing = 20},
                                        .placement = {.opacity = 100}},
            &error))
            << error.toStdString();
        break;
    case Watermark::Group: {
        EXPECT_TRUE(builder.addText(text, &error)) << error.toStdString();
        EXPECT_TRUE(builder.addImage(picture, &error)) << error.toStdString();
        const KQLayoutContext context = KQLayoutContext::editorContext(list.data);
        KQLayout laidOut(builder.overlays(), context);
        // The members are laid out on the first photo before they are grouped, in the same context
        // that the group is then made with.
        laidOut.layOutPhoto(0, list.records.photoAtIndex(0), false);
        const KQGroupPtr group = KQGroup::groupOverlayWithOverlays(builder.overlays(), context);
        // The layout above handled photo 0 alone; the job needs the group on each of the photos.
        group->fillPhotoEntries(list.data.photoCount());
        group->setOpacity(1.0);
        // Returns the group by itself: the builder's list still has the two members, and returning
        // that as well would draw them twice.
        return {group};
    }
    }
    return builder.overlays();
}

const char *nameOf(Watermark kind)
{
    switch (kind) {
    case Watermark::Text:
        return "text";
    case Watermark::Picture:
        return "picture";
    case Watermark::Pattern:
        return "pattern";
    case Watermark::Group:
        return "group";
    }
    // Not reached for the four kinds. The switch has no default, so a compiler can warn when a new
    // kind has no name.
    return "";
}

} // namespace

// Writes 21 PNGs, converts 6 more files from two of them, checks the decoding where the truth is
// known, then renders all 27 photos with 4 kinds of watermark at 3 sizes, 324 images in all.
// files, truths and job.photos are matched by position, so each file needs an entry in truths.
TEST(KQBatchPixelFormats, everySampleLayoutTakesEveryWatermarkAtEverySize)
{
    TemporaryFolder folder;
    QStringList files;
    QList<std::optional<QImage>> truths;
    for (const PngCase &c : pngCases) {
        const QString path = folder.filePath(QString("%1.png").arg(c.name));
        QList<QRgb> palette;
        // The colour type is tested in the loop condition, so other layouts pass an empty palette.
        for (int i = 0; c.layout.colourType == ColourType::Palette && i < paletteSize(c); ++i)
            palette << paletteColour(c, i);
        ASSERT_TRUE(writeFile(path, TestPngWriter::encode(c.layout, Width, Height, samplesOf(c), palette)));
        files << path;
        truths << truthOf(c);
    }
    const QString model = folder.filePath("rgba-8.png");
    const QString opaqueModel = folder.filePath("rgb-8.png");
    const struct
    {
        const char *name;
        QStringList arguments; // after the model, before the output file
        QString from;
    } others[] = {
        {"rgb.jpg", {}, opaqueModel},
        {"grey.jpg", {"-colorspace", "Gray"}, opaqueModel},
        {"cmyk.jpg", {"-colorspace", "CMYK"}, opaqueModel},
        {"cmyk.tiff", {"-colorspace", "CMYK"}, opaqueModel},
        {"rgba-16.tiff", {"-depth", "16"}, model},
        {"grey-alpha-8.tiff", {"-colorspace", "Gray"}, model},
    };
    for (const auto &other : others) {
        const QString path = folder.filePath(other.name);
        // The order matters to ImageMagick: input, then options, then output, whose extension
        // picks the format.
        ASSERT_TRUE(convert(QStringList {other.from} + other.arguments + QStringList {path})) << other.name;
        files << path;
        // JPEG and the colour conversions change the values, so there is no exact truth. These
        // files are checked below against their own decoded photo.
        truths << std::nullopt;
    }

    // Each fixture decodes to what was written.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!truths[i])
            continue;
        SCOPED_TRACE(files[i].toStdString());
        const std::unique_ptr<KQImageSource> source = KQImageSource::open(files[i]);
        ASSERT_TRUE(source);
        const QImage decoded = source->decodeImage(0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Rounding while premultiplying may differ by one step.
        EXPECT_LE(TestImages::maxPremultipliedDifference(decoded, *truths[i]), 1);
    }

    const QString logo = writeLogo(folder.filePath("logo.png"));
    PhotoList list(files);
    ASSERT_EQ(list.data.photoCount(), files.size());
    for (const Watermark kind : {Watermark::Text, Watermark::Picture, Watermark::Pattern, Watermark::Group}) {
        const QList<KQOverlayPtr> overlays = watermarks(kind, list, logo);
        const KQBatchJob job = KQBatchJob::snapshot(list.data, overlays, folder.path());
        const KQBatchRenderer renderer(job);
        for (qsizetype position = 0; position < job.photos.size(); ++position) {
            for (const double scale : {1.0, 0.5, 2.0}) {
                const QSize size(int(Width * scale), int(Height * scale));
                SCOPED_TRACE(QString("%1, %2 at %3 × %4")
                                 .arg(nameOf(kind), QFileInfo(files[position]).fileName())
                                 .arg(size.width())
                                 .arg(size.height())
                                 .toStdString());
                QString error;
                // Sizes other than the photo's own make the renderer shrink or enlarge it: 20 ×
                // 15, 40 × 30 or 80 × 60.
                const QImage output = renderer.createOutputImage(position, QSizeF(size), &error);
                ASSERT_FALSE(output.isNull()) << error.toStdString();
                ASSERT_EQ(output.size(), size);

                // The same watermarks drawn onto a fresh 4-byte copy of the
                // decoded photo: only the surface the renderer drew on differs.
                const QImage photo = KQBatchRenderer::decodePhoto(job.photos.at(position), size, &error);
                ASSERT_FALSE(photo.isNull()) << error.toStdString();
                EXPECT_EQ(output.hasAlphaChannel(), photo.hasAlphaChannel());
                QImage reference = photo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                // A copy, because the new context and layout below must not reach the job the
                // renderer is still using.
                KQLayout drawn = job.layout.copy();
                const KQBatchPhoto &entry = job.photos.at(position);
                drawn.setContext(*KQLayoutContext::forOutputImage(job.layout.context(), entry.photo->index(),
                    QSizeF(size), entry.photo->photoSize().width()));
                drawn.layOutPhoto(entry.photo->index(), entry.photo, false);
                {
                    // The inner block ends the canvas and its painter before reference is
                    // compared.
                    KQBitmapContext canvas(reference);
                    drawn.drawOverlays(canvas.painter());
                    reference = canvas.takeImage();
                }
                EXPECT_LE(TestImages::maxPremultipliedDifference(output, reference), 1);
                // Guards the check above, which would also pass if neither image had a watermark.
                EXPECT_GT(TestImages::maxPremultipliedDifference(output, photo), 40) << "no watermark drawn";
            }
        }
    }
}
