// ovelin-batch's metadata and format options, end to end: what the files
// hold is read back with exiftool and the decoders.

#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "platform/KQPngChunks.h"
#include "tests/cli/OvelinBatchProcess.h"
#include "tests/support/ReferenceTools.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

// A JPEG from a camera: its model, where it was taken, an old artist, and a
// colour profile that is not sRGB.
QString cameraPhoto(const TemporaryFolder &folder)
{
    // The checks in here are EXPECT and not ASSERT, because ASSERT returns without a value and so
    // compiles only in functions that return void.
    const QString path = folder.filePath("photo.jpg");
    EXPECT_TRUE(KQWriteImage(TestImages::quadrants(64, 48), path, KQImageType::JPEG));
    EXPECT_TRUE(TestMetadata::set(path,
        {{"Exif.Image.Model", "TestCam"}, {"Exif.Image.Artist", "Old Name"},
            {"Exif.GPSInfo.GPSLatitudeRef", "N"}, {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 0/1"},
            {"Xmp.dc.title", "Harbour"}}));
    // Read from where Ghostscript installs it on the system, so the tests that use this photo need
    // that file to be there.
    QFile profile("/usr/share/color/icc/ghostscript/a98.icc");
    EXPECT_TRUE(profile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(TestMetadata::setIccProfile(path, profile.readAll()));
    return path;
}

// Gives a null image when the file cannot be opened. Its size is 0×0, so the size checks of the
// callers fail instead of passing unnoticed.
QImage decoded(const QString &path)
{
    const auto source = KQImageSource::open(path);
    return source ? source->decodeImage(0) : QImage();
}

} // namespace

TEST(OvelinBatchFormats, stripAndSetReachExifIptcAndXmpOfEveryFormatThatHoldsThem)
{
    TemporaryFolder sources;
    const QString photo = cameraPhoto(sources);
    // The order matters: it is the order of the columns in the row compared below.
    const QStringList tags {"GPSLatitude", "Model", "EXIF:Artist", "EXIF:Copyright", "XPKeywords",
        "IPTC:By-line", "IPTC:Keywords", "XMP:Creator", "XMP:Rights", "XMP:Subject", "XMP:Title"};
    struct Case
    {
        QStringList format;
        const char *extension;
        // Tells whether the two IPTC columns are expected to be filled. The same values are still
        // required in EXIF and XMP for the formats without it.
        bool hasIptc;
    };
    const Case cases[] = {
        {{"--format", "jpg"}, "jpg", true},
        {{"--format", "tiff", "--tiff-compression", "lzw"}, "tiff", true},
        {{"--format", "webp"}, "webp", false},
        {{"--format", "avif"}, "avif", false},
        {{"--format", "png", "--keep-metadata"}, "png", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extension);
        TemporaryFolder out;
        const OvelinBatchFinished finished = runOvelinBatch(c.format
            + QStringList {"--strip", "gps", "--set", "Artist=Åsa Berg", "--set", "Copyright=© 2026 Åsa",
                "--set", "Keywords=sea, harbour", "--out", out.path(), photo});
        ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
        const QString output = out.filePath(QStringLiteral("photo.%1").arg(c.extension));
        QString error;
        const QList<QStringList> rows = ReferenceTools::exiftoolTable({output}, tags, &error);
        ASSERT_EQ(rows.size(), 1) << error.toStdString();
        // A dash stands for a tag that the file does not have.
        const QString iptc = c.hasIptc ? "Åsa Berg" : "-";
        const QString iptcKeywords = c.hasIptc ? "sea, harbour" : "-";
        // The dash in front is the removed latitude. One --set reaches several places: the artist
        // replaces "Old Name" in EXIF and is also the XMP creator. Keywords are joined by a
        // semicolon in XPKeywords, but are separate entries in IPTC and XMP, which the table
        // prints with commas.
        EXPECT_EQ(rows[0],
            (QStringList {"-", "TestCam", "Åsa Berg", "© 2026 Åsa", "sea;harbour", iptc, iptcKeywords,
                "Åsa Berg", "© 2026 Åsa", "sea, harbour", "Harbour"}));
        // The profile is no metadata: it stays.
        EXPECT_EQ(decoded(output).size(), QSize(64, 48));
    }
}

// Both command lines must lead to the same result, one because it asks for it and the other
// because PNG needs --keep-metadata to hold more than the profile.
TEST(OvelinBatchFormats, stripAllKeepsTheColourProfileAndPngKeepsOnlyItWithoutKeepMetadata)
{
    TemporaryFolder sources;
    const QString photo = cameraPhoto(sources);
    // Taken from the source before the runs, to be compared byte for byte with the profile of each
    // output.
    const QByteArray profile = TestMetadata::iccProfile(photo);
    for (const QStringList &arguments :
        {QStringList {"--strip", "all", "--format", "jpg"}, QStringList {"--format", "png"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        TemporaryFolder out;
        const OvelinBatchFinished finished
            = runOvelinBatch(arguments + QStringList {"--out", out.path(), photo});
        ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
        const QString output = out.filePath(arguments.contains("png") ? "photo.png" : "photo.jpg");
        QString error;
        const QList<QStringList> rows
            = ReferenceTools::exiftoolTable({output}, {"Model", "XMP:Title", "GPSLatitude"}, &error);
        ASSERT_EQ(rows.size(), 1) << error.toStdString();
        EXPECT_EQ(rows[0], (QStringList {"-", "-", "-"}));
        EXPECT_EQ(TestMetadata::iccProfile(output), profile);
    }
}

TEST(OvelinBatchFormats, webpAndAvifOutputsHaveTheirExtensionsAndDecode)
{
    TemporaryFolder sources, out;
    const QString photo = sources.filePath("beach.png");
    ASSERT_TRUE(KQWriteImage(TestImages::quadrants(80, 60), photo, KQImageType::PNG));
    for (const char *format : {"webp", "avif"}) {
        SCOPED_TRACE(format);
        // Only the width is given, so the height follows from the shape of the photo: 80×60
        // becomes 40×30.
        const OvelinBatchFinished finished = runOvelinBatch(
            {"--format", format, "--quality", "90", "--resize", "width:40", "--out", out.path(), photo});
        ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
        const QImage back = decoded(out.filePath(QStringLiteral("beach.%1").arg(format)));
        ASSERT_EQ(back.size(), QSize(40, 30));
        // Three points well inside their quadrants, away from the edges that scaling blurs. The
        // wide tolerance of 40 leaves room for lossy compression and still tells red, white and
        // blue apart.
        EXPECT_TRUE(TestImages::colourNear(back, 5, 5, Qt::red, 40));
        EXPECT_TRUE(TestImages::colourNear(back, 5, 25, Qt::white, 40));
        EXPECT_TRUE(TestImages::colourNear(back, 34, 25, Qt::blue, 40));
    }
    // Lists the whole folder, so a temporary file left behind by a run would fail here too.
    EXPECT_EQ(out.entries(), (QStringList {"beach.avif", "beach.webp"}));
}

TEST(OvelinBatchFormats, sixteenBitPhotosStaySixteenBitOnlyWithDepth16)
{
    TemporaryFolder sources;
    // The largest values are 500 · 59 + 7 = 29507 and 900 · 39 + 3 = 35103, so nothing wraps in 16
    // bits. Blue is 0x1234 everywhere because its two bytes differ: a detour through 8 bits would
    // bring back 0x1212.
    QImage deep(60, 40, QImage::Format_RGBX64);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y, QColor::fromRgba64(quint16(500 * x + 7), quint16(900 * y + 3), 0x1234));
    const QString photo = sources.filePath("scan.png");
    ASSERT_TRUE(KQWriteImage(deep, photo, KQImageType::PNG));
    struct Case
    {
        QStringList arguments;
        const char *output;
        // Bits of a whole pixel as QImage counts them: 32 for four channels of 8 bits, 64 for four
        // of 16.
        int depth;
    };
    const Case cases[] = {
        {{"--format", "png"}, "scan.png", 32},
        {{"--format", "png", "--depth", "16"}, "scan.png", 64},
        {{"--format", "tiff", "--depth", "16", "--tiff-compression", "deflate"}, "scan.tiff", 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        TemporaryFolder out;
        // The text and the resize make the photo pass through drawing and scaling, so the depth
        // has to survive these steps and not just a plain copy.
        const OvelinBatchFinished finished = runOvelinBatch(
            c.arguments + QStringList {"--text", "©", "--resize", "percent:50", "--out", out.path(), photo});
        ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
        QImageReader reader(out.filePath(c.output));
        const QImage written = reader.read();
        ASSERT_EQ(written.size(), QSize(30, 20));
        EXPECT_EQ(written.depth(), c.depth) << written.format();
        if (c.depth == 64) { // the flat channel keeps its 16-bit value
            // Shrinking averages equal values, so the blue can be compared exactly. The pixel lies
            // near the top left, away from the bottom right corner where a text goes by default.
            EXPECT_EQ(written.pixelColor(3, 3).rgba64().blue(), 0x1234);
        }
    }
}

// Partial alpha of 16-bit photos, full size and shrunk: each output keeps
// the alpha of its source (4229 came out as 4229² / 65535 = 273).
TEST(OvelinBatchFormats, sixteenBitAlphaIsKeptWithDepth16)
{
    TemporaryFolder sources;
    // Alpha climbs by 1031 a column, from 4 to 63 · 1031 + 4 = 64957, which still fits in 16 bits.
    // The colour is the same throughout, so a change in it can only come from how alpha is
    // handled.
    QImage ramp(64, 4, QImage::Format_RGBA64);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixelColor(x, y, QColor::fromRgba64(0xffff, 0x8000, 0x1234, quint16(x * 1031 + 4)));
    for (const char *source : {"ramp.png", "ramp.tiff"}) {
        const QString photo = sources.filePath(source);
        ASSERT_TRUE(KQWriteImage(
            ramp, photo, QString(source).endsWith("png") ? KQImageType::PNG : KQImageType::TIFF));
        for (const char *format : {"png", "tiff"}) {
            for (const int percent : {100, 50}) {
                SCOPED_TRACE(testing::Message() << source << " as " << format << " at " << percent << " %");
                TemporaryFolder out;
                const OvelinBatchFinished finished = runOvelinBatch({"--format", format, "--depth", "16",
                    "--resize", QStringLiteral("percent:%1").arg(percent), "--name", "out", "--out",
                    out.path(), photo});
                ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
                // Converted to a format whose colour is not multiplied by alpha, so that the
                // values can be compared with those of the ramp whatever format the decoder chose.
                const QImage written = decoded(out.filePath(QStringLiteral("out.%1").arg(format)))
                                           .convertToFormat(QImage::Format_RGBA64);
                ASSERT_EQ(written.width(), 64 * percent / 100);
                // Source columns per output column: 1 at full size, 2 at half size. There output
                // column 3 covers source columns 6 and 7, with alphas 6190 and 7221, and the
                // average 6705.5 is what 3 · 2 · 1031 + 4 + 515.5 gives.
                const int step = 100 / percent;
                for (int x = 0; x < written.width(); ++x) {
                    // Averaging over a pair of source pixels at half size.
                    const double alpha = (step == 1 ? x * 1031 + 4 : x * 2 * 1031 + 4 + 515.5);
                    const QRgba64 pixel = written.pixelColor(x, 1).rgba64();
                    // 600 is a little over half a step of the ramp, which leaves the scaling
                    // filter some freedom in weighing neighbours. At full size nothing is
                    // averaged, so the next check asks for the exact value.
                    EXPECT_NEAR(pixel.alpha(), alpha, 600) << x;
                    if (step == 1)
                        EXPECT_EQ(pixel.alpha(), quint16(alpha)) << x;
                    // Where alpha is small, a colour that was multiplied by it and divided again
                    // has lost most of its precision, so green is compared only above 2000, to
                    // within 512.
                    if (pixel.alpha() > 2000)
                        EXPECT_NEAR(pixel.green(), 0x8000, 0x8000 / 64) << x;
                }
            }
        }
    }
}

// A PNG whose only colour chunk is gAMA (linear here) is converted to sRGB
// as it is decoded: each format gets the same pixels and no profile, where
// PNG, TIFF and WebP kept a gamma profile and JPEG and AVIF none.
TEST(OvelinBatchFormats, aPngGammaGivesEveryFormatTheSamePixels)
{
    TemporaryFolder sources;
    QByteArray png;
    {
        QImage flat(32, 32, QImage::Format_RGB888);
        flat.fill(QColor(128, 64, 200));
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(flat.save(&buffer, "PNG"));
    }
    // gAMA 1.0 after IHDR.
    QByteArray chunk = QByteArray("\0\0\0\4gAMA\0\1\x86\xa0", 12);
    // The checksum of a PNG chunk covers its type and data but not its length, hence the four
    // bytes skipped. The chunk above is given its size of 12 because it holds zero bytes, at which
    // a plain literal would end.
    const quint32 crc = KQPngCrc(chunk.mid(4));
    // PNG numbers have the highest byte first, so the shifts run from 24 down to 0.
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((crc >> shift) & 0xff));
    // The signature takes 8 bytes and IHDR 25: length 4, type 4, data 13 and checksum 4. Offset 33
    // is thus right behind IHDR and before the image data, where gAMA has to stand.
    png.insert(33, chunk);
    const QString photo = sources.filePath("linear.png");
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    for (const char *format : {"jpg", "png", "tiff", "webp", "avif"}) {
        SCOPED_TRACE(format);
        TemporaryFolder out;
        const OvelinBatchFinished finished
            = runOvelinBatch({"--format", format, "--quality", "100", "--out", out.path(), photo});
        ASSERT_EQ(finished.status, 0) << finished.err.toStdString();
        const QString written = out.filePath(QStringLiteral("linear.%1").arg(format));
        const QImage image = decoded(written);
        ASSERT_FALSE(image.isNull());
        // 128, 64 and 200 linear are 188, 137 and 229 in sRGB.
        EXPECT_TRUE(TestImages::colourNear(image, 16, 16, QColor(188, 137, 229), 3));
        // Either no colour space or sRGB will do, since both show the converted pixels as they
        // are. Any other would apply the gamma a second time.
        EXPECT_FALSE(image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb));
    }
}

TEST(OvelinBatchFormats, allPagesMakesEveryPageOfAPdfAPhoto)
{
    TemporaryFolder sources;
    // The block ends before the tool runs, so the painter and then the writer are destroyed and
    // the PDF is complete on disk.
    const QString pdf = sources.filePath("leaflet.pdf");
    {
        QPdfWriter writer(pdf);
        // At 72 dots an inch a pixel is a point, so the 200×100 rectangles cover the page exactly.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins({0, 0, 0, 0});
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 200, 100), Qt::red);
        writer.newPage();
        painter.fillRect(QRectF(0, 0, 200, 100), Qt::blue);
    }
    TemporaryFolder firstOnly, every;
    const OvelinBatchFinished first = runOvelinBatch({"--out", firstOnly.path(), pdf});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(firstOnly.entries(), QStringList {"leaflet.jpg"});

    // The page is part of what {Name} gives, as in "leaflet_page01", while {1} numbers the photos
    // of the run. The red and blue checks below prove that each file holds its own page and not
    // the first one twice.
    const OvelinBatchFinished all
        = runOvelinBatch({"--all-pages", "--name", "{Name}-{1}", "--out", every.path(), pdf});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    ASSERT_EQ(every.entries(), (QStringList {"leaflet_page01-1.jpg", "leaflet_page02-2.jpg"}));
    EXPECT_TRUE(TestImages::colourNear(decoded(every.filePath("leaflet_page01-1.jpg")), 50, 50, Qt::red, 30));
    EXPECT_TRUE(
        TestImages::colourNear(decoded(every.filePath("leaflet_page02-2.jpg")), 50, 50, Qt::blue, 30));

    const OvelinBatchFinished help = runOvelinBatch({"--help"});
    EXPECT_TRUE(help.out.contains("(of a PDF the first page only, every page with --all-pages)"));
}

TEST(OvelinBatchFormats, aPhotoWhoseXmpCannotBeReadAtAllIsWrittenWithAWarningNamingIt)
{
    TemporaryFolder sources, out;
    const QByteArray jpeg = KQEncodeImage(TestImages::quadrants(32, 24), KQImageType::JPEG);
    // The 29 bytes include the zero that ends the XMP identifier in a JPEG segment. The two
    // elements after it are opened and never closed, so the packet is no valid XML.
    const QByteArray payload = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + "<x:xmpmeta><rdf:RDF>";
    QByteArray segment("\xff\xe1");
    // The length of a JPEG segment counts its own two bytes, high byte first: 29 + 20 bytes of
    // payload give 51, written as 0x00 0x33.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff)).append(payload);
    const QString photo = sources.filePath("cut-xmp.jpg");
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first two bytes are the marker that starts a JPEG; the segment goes right behind it and
    // the rest follows unchanged.
    file.write(jpeg.left(2) + segment + jpeg.mid(2));
    file.close();

    const OvelinBatchFinished run = runOvelinBatch({"--out", out.path(), photo});
    // Metadata that is left out is a warning and no failure, so the exit status stays 0 and the
    // picture must still decode.
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(photo + ": warning: its XMP metadata cannot be read and is left out"))
        << run.err.toStdString();
    EXPECT_FALSE(decoded(out.filePath("cut-xmp.jpg")).isNull());
}

// An output wider than its encoder takes is refused before the photo is
// decoded (a deflated TIFF of one row of 400 million pixels took 3 GB to be
// refused by the JPEG encoder), and the other photos of the run are written.
TEST(OvelinBatchFormats, anOutputPastItsEncodersLimitIsRefusedBeforeItIsDecoded)
{
    TemporaryFolder sources, out;
    const QString good = sources.filePath("good.png");
    ASSERT_TRUE(KQWriteImage(TestImages::quadrants(80, 60), good, KQImageType::PNG));
    const QString wide = sources.filePath("wide.png");
    // 70000 pixels are past both limits tested, 65500 for JPEG and 16383 for WebP, while a single
    // gray row keeps the source small.
    QImage row(70000, 1, QImage::Format_Grayscale8);
    row.fill(128);
    ASSERT_TRUE(row.save(wide));
    struct Case
    {
        const char *format;
        const char *message;
    } cases[] = {
        {"jpg", "wide.png: a JPEG picture has at most 65500 pixels a side, this one 70000 × 1"},
        {"webp", "wide.png: a WebP picture has at most 16383 pixels a side, this one 70000 × 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const OvelinBatchFinished finished = runOvelinBatch(
            {"--format", c.format, "--on-exists", "replace", "--out", out.path(), good, wide});
        // One refused photo is enough for status 1, even though the good one, given first, was
        // written.
        EXPECT_EQ(finished.status, 1);
        EXPECT_TRUE(finished.err.contains(c.message)) << finished.err.toStdString();
        EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("good.%1").arg(c.format))));
    }
}
