/*
 * Checks that KQVectorRasterizer measures and draws the first page of PDF, EPS and AI files, and
 * that it turns unusable input into an empty result with an error text. Apart from the extension
 * check, each test writes its documents into a temporary folder and passes their paths to
 * naturalSize() or rasterize(). The quadrant page is asymmetric, so a few sampled pixels reveal a
 * flipped, shifted or wrongly scaled picture. The later tests feed in damaged files, oversized
 * requests and PostScript that tries to reach the file system or never ends.
 */
#include "platform/KQVectorRasterizer.h"

#include "platform/KQImageSource.h"
#include "tests/support/HostileVectorDocuments.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Every fixture is a 400 x 200 point page: red top-left quadrant, blue
// bottom-right quadrant, nothing drawn on the other two.
constexpr QSizeF pagePoints(400, 200);

// ASSERT needs a function returning void and leaves only this helper, so the calling test runs on
// after a failure. Truncating matters to the loops that write one path again with shorter
// contents.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
}

// A file that cannot be opened reads as empty, so a caller that depends on the contents has to
// check for that.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A two-page PDF; the second page has another size, so reading it by mistake shows.
void writeQuadrantsPdf(const QString &path)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the rectangles below are in page
    // coordinates.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
    writer.setPageMargins({0, 0, 0, 0});
    // Declared after the writer and so destroyed before it, which ends the painting and completes
    // the file by the time the function returns.
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 200, 100), Qt::red);
    painter.fillRect(QRectF(200, 100, 200, 100), Qt::blue);
    // A new page size takes effect with the next page, so it has to be set before newPage().
    writer.setPageSize(QPageSize(QSizeF(100, 300), QPageSize::Point));
    writer.newPage();
    painter.fillRect(QRectF(0, 0, 100, 300), Qt::green);
}

// The same page in PostScript, whose y axis points up, with a bounding box
// away from the origin so that cropping to it shows.
const QByteArray quadrantsEps = "%!PS-Adobe-3.0 EPSF-3.0\n"
                                "%%BoundingBox: 50 60 450 260\n"
                                "%%EndComments\n"
                                "1 0 0 setrgbcolor 50 160 200 100 rectfill\n"
                                "0 0 1 setrgbcolor 250 60 200 100 rectfill\n"
                                "showpage\n";

// Lowers the process-wide pixel limit for one scope and puts the earlier value back on leaving,
// even when an ASSERT returns early.
class PixelLimitScope
{
public:
    explicit PixelLimitScope(qint64 pixels)
        : m_saved(KQImageSource::pixelLimit())
    {
        KQImageSource::setPixelLimit(pixels);
    }
    ~PixelLimitScope() { KQImageSource::setPixelLimit(m_saved); }

private:
    qint64 m_saved;
};

} // namespace

using namespace HostileVectorDocuments;

TEST(KQVectorRasterizer, knowsItsExtensionsInAnyCase)
{
    for (const char *name : {"a.pdf", "b.AI", "c.Eps"})
        EXPECT_TRUE(KQVectorRasterizer::canRasterize(name)) << name;
    // The last name has no dot: the bare word is not an extension.
    for (const char *name : {"a.svg", "b.ps", "c.jpg", "pdf"})
        EXPECT_FALSE(KQVectorRasterizer::canRasterize(name)) << name;
}

TEST(KQVectorRasterizer, readsTheSizeOfTheFirstPageInPoints)
{
    TemporaryFolder folder;
    writeQuadrantsPdf(folder.filePath("quadrants.pdf"));
    // The same bytes under an AI name, as such files are usually PDF inside.
    QFile::copy(folder.filePath("quadrants.pdf"), folder.filePath("saved-as-pdf.AI"));
    writeFile(folder.filePath("quadrants.EPS"), quadrantsEps);
    // Before AI files were PDF inside, they were EPS.
    writeFile(folder.filePath("postscript-era.ai"), quadrantsEps);

    for (const char *name : {"quadrants.pdf", "saved-as-pdf.AI", "quadrants.EPS", "postscript-era.ai"}) {
        SCOPED_TRACE(name);
        QString error;
        const QSizeF size = KQVectorRasterizer::naturalSize(folder.filePath(name), &error);
        EXPECT_NEAR(size.width(), pagePoints.width(), 0.01);
        EXPECT_NEAR(size.height(), pagePoints.height(), 0.01);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST(KQVectorRasterizer, fillsTheRequestedSizeAntialiasedAndTransparentWhereNothingIsDrawn)
{
    TemporaryFolder folder;
    writeQuadrantsPdf(folder.filePath("quadrants.pdf"));
    QFile::copy(folder.filePath("quadrants.pdf"), folder.filePath("saved-as-pdf.ai"));
    writeFile(folder.filePath("quadrants.eps"), quadrantsEps);
    writeFile(folder.filePath("postscript-era.ai"), quadrantsEps);

    // The fitted canvas size, a batch output size of another aspect, and an odd small one.
    const QSize sizes[] = {{2000, 1000}, {300, 300}, {41, 17}};
    for (const char *name : {"quadrants.pdf", "saved-as-pdf.ai", "quadrants.eps", "postscript-era.ai"}) {
        for (const QSize size : sizes) {
            SCOPED_TRACE(testing::Message() << name << " at " << size.width() << "x" << size.height());
            QString error;
            const QImage image = KQVectorRasterizer::rasterize(folder.filePath(name), size, {}, &error);
            ASSERT_FALSE(image.isNull()) << error.toStdString();
            // The page is stretched to the exact size and not fitted within it: at 300 x 300 the
            // 2:1 page still fills every edge, which the corner checks below confirm.
            EXPECT_EQ(image.size(), size);
            EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
            const int w = size.width();
            const int h = size.height();
            // The quadrant centres are taken as fractions of the size. For 41 x 17 that is (10, 4)
            // and (30, 12), clear of the blended pixels along the middle.
            EXPECT_TRUE(TestImages::colourNear(image, w / 4, h / 4, Qt::red, 8));
            EXPECT_TRUE(TestImages::colourNear(image, 3 * w / 4, 3 * h / 4, Qt::blue, 8));
            // No tolerance here: an undrawn area must be fully transparent, not a white page.
            EXPECT_TRUE(TestImages::colourNear(image, 3 * w / 4, h / 4, Qt::transparent, 0));
            EXPECT_TRUE(TestImages::colourNear(image, w / 4, 3 * h / 4, Qt::transparent, 0));
            // Edge to edge: the page's corners are the image's corners.
            EXPECT_TRUE(TestImages::colourNear(image, 0, 0, Qt::red, 8));
            EXPECT_TRUE(TestImages::colourNear(image, w - 1, h - 1, Qt::blue, 8));
        }
    }
}

TEST(KQVectorRasterizer, drawsOnSeveralThreadsAtOnce)
{
    TemporaryFolder folder;
    writeQuadrantsPdf(folder.filePath("quadrants.pdf"));
    writeFile(folder.filePath("quadrants.eps"), quadrantsEps);
    std::atomic<int> good = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        // The counter i is captured by value because the loop changes it while the threads run.
        // The rest is captured by reference, which holds because all threads are joined before the
        // test ends.
        threads.emplace_back([&, i] {
            // Odd threads draw the PDF and even ones the EPS, so both kinds run side by side.
            const QString path = folder.filePath(i % 2 ? "quadrants.pdf" : "quadrants.eps");
            for (int round = 0; round < 3; ++round) {
                // Each thread asks for its own width, from 200 to 205, and the two sampled points
                // stay well inside their quadrants at all of them.
                const QImage image = KQVectorRasterizer::rasterize(path, {200 + i, 100});
                if (!image.isNull() && TestImages::colourNear(image, 40, 20, Qt::red, 8)
                    && TestImages::colourNear(image, 160, 80, Qt::blue, 8))
                    ++good;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Six threads with three rounds each.
    EXPECT_EQ(good, 18);
}

TEST(KQVectorRasterizer, drawsPostscriptWithoutBoundingBoxOnTheDefaultPage)
{
    TemporaryFolder folder;
    const QString path = folder.filePath("no-bounding-box.eps");
    writeFile(path, "%!PS-Adobe-3.0\n1 0 0 setrgbcolor 0 0 306 396 rectfill showpage\n");
    const QSizeF size = KQVectorRasterizer::naturalSize(path);
    ASSERT_EQ(size, QSizeF(612, 792)); // US Letter, whatever the system's paper
    // A quarter of the page size. The rectangle covers the lower left quarter of the page, which
    // is columns 0 to 76 and rows 99 to 197 here, as PostScript counts y upwards.
    const QImage image = KQVectorRasterizer::rasterize(path, {153, 198});
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(TestImages::colourNear(image, 30, 170, Qt::red, 8));
    EXPECT_TRUE(TestImages::colourNear(image, 120, 40, Qt::transparent, 0));
}

TEST(KQVectorRasterizer, turnsARotatedPdfPageUpright)
{
    TemporaryFolder folder;
    const QString path = folder.filePath("rotated.pdf");
    // A 400 x 200 page shown a quarter turn clockwise, red in its lower left quarter.
    writeFile(path, handWrittenPdf("/MediaBox [0 0 400 200] /Rotate 90", "1 0 0 rg 0 0 200 100 re f"));
    // The quarter turn swaps the sides of the 400 x 200 media box.
    EXPECT_EQ(KQVectorRasterizer::naturalSize(path), QSizeF(200, 400));
    const QImage image = KQVectorRasterizer::rasterize(path, {100, 200});
    ASSERT_FALSE(image.isNull());
    // Turned clockwise, the lower left quarter of the page moves to the upper left. At this size
    // it covers 50 x 100 pixels, and (25, 50) is its centre.
    EXPECT_TRUE(TestImages::colourNear(image, 25, 50, Qt::red, 8));
    EXPECT_TRUE(TestImages::colourNear(image, 75, 50, Qt::transparent, 0));
    EXPECT_TRUE(TestImages::colourNear(image, 25, 150, Qt::transparent, 0));
}

TEST(KQVectorRasterizer, smoothsSlantedEdges)
{
    TemporaryFolder folder;
    {
        QPdfWriter writer(folder.filePath("triangle.pdf"));
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
        writer.setPageMargins({0, 0, 0, 0});
        QPainter painter(&writer);
        // An outline would darken pixels beyond the edge that is being measured.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // With y pointing down this is the half below the diagonal from top left to bottom right,
        // the same shape that the EPS describes with y pointing up.
        painter.drawPolygon(QPolygonF({{0, 0}, {100, 100}, {0, 100}}));
    }
    writeFile(folder.filePath("triangle.eps"),
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
        "0 setgray newpath 0 0 moveto 100 0 lineto 0 100 lineto fill\n");
    for (const char *name : {"triangle.pdf", "triangle.eps"}) {
        SCOPED_TRACE(name);
        const QImage image = KQVectorRasterizer::rasterize(folder.filePath(name), {40, 40});
        ASSERT_FALSE(image.isNull());
        // Along the diagonal every row has a pixel that is partly covered.
        int rowsWithPartialPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                // Without antialiasing each pixel would be either 0 or 255, so a value well
                // between them shows partial coverage.
                if (alpha > 20 && alpha < 235) {
                    ++rowsWithPartialPixels;
                    // One such pixel is enough, so that the count is of rows and not of pixels.
                    break;
                }
            }
        }
        EXPECT_GE(rowsWithPartialPixels, 30);
        // One point deep inside the triangle and one far outside, so that an evenly grey picture
        // cannot pass.
        EXPECT_EQ(qAlpha(image.pixel(2, 37)), 255);
        EXPECT_EQ(qAlpha(image.pixel(37, 2)), 0);
    }
}

TEST(KQVectorRasterizer, treatsBrokenAndHostileFilesAsUnreadable)
{
    TemporaryFolder folder;
    writeQuadrantsPdf(folder.filePath("quadrants.pdf"));
    const QByteArray pdf = readFile(folder.filePath("quadrants.pdf"));
    ASSERT_FALSE(pdf.isEmpty());
    // A folder whose name has a supported extension: it exists but cannot be read as a file.
    QDir(folder.path()).mkdir("folder.pdf");

    struct Case
    {
        const char *name;
        QByteArray contents; // nothing is written when null
    };
    // An empty string literal gives an array that is empty but not null, so those files are
    // written with zero length, while {} leaves the path as it is.
    const Case cases[] = {
        {"missing.pdf", {}},
        {"folder.pdf", {}},
        {"notes.txt", "just words"},
        {"empty.pdf", ""},
        {"only-the-header.pdf", pdf.left(16)},
        {"garbage.pdf", garbage(4096)},
        {"huge-page.pdf", hugePagePdf()},
        {"neither-pdf-nor-postscript.ai", "%AI5_FileFormat 3\n" + garbage(512)},
        {"empty.eps", ""},
        {"huge-bounding-box.eps", hugeBoundingBoxEps()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        if (!c.contents.isNull())
            writeFile(path, c.contents);
        QString sizeError;
        // Measuring and drawing are checked separately, since each has to refuse the file and
        // explain itself on its own.
        EXPECT_TRUE(KQVectorRasterizer::naturalSize(path, &sizeError).isEmpty());
        EXPECT_FALSE(sizeError.isEmpty());
        QString renderError;
        EXPECT_TRUE(KQVectorRasterizer::rasterize(path, {100, 100}, {}, &renderError).isNull());
        EXPECT_FALSE(renderError.isEmpty());
    }
}

TEST(KQVectorRasterizer, failsToDrawPostscriptThatBreaksWhileRunning)
{
    TemporaryFolder folder;
    // The header is valid and states a size, so the fault shows only once the program runs.
    const QByteArray header = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n";
    // The second program would go on to draw a page after its error, and the third ends in rectf,
    // which is not an operator. Neither may yield a picture.
    const QByteArray cases[] = {
        header + garbage(2048), header + "this-operator-is-undefined\n0 0 100 100 rectfill showpage\n",
        header + "1 0 0 setrgbcolor 0 0 100 100 rectf", // cut off in the middle of a word
    };
    for (const QByteArray &eps : cases) {
        SCOPED_TRACE(eps.right(40).toStdString());
        const QString path = folder.filePath("broken.eps");
        writeFile(path, eps);
        QString error;
        EXPECT_TRUE(KQVectorRasterizer::rasterize(path, {50, 50}, {}, &error).isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(KQVectorRasterizer, survivesAPdfCutOffAnywhere)
{
    TemporaryFolder folder;
    writeQuadrantsPdf(folder.filePath("quadrants.pdf"));
    const QByteArray pdf = readFile(folder.filePath("quadrants.pdf"));
    const QString path = folder.filePath("truncated.pdf");
    // A reader may recover part of a cut-off file; whatever it makes of it, it
    // gives a picture of the asked size or an error, never a crash.
    for (int percent = 5; percent < 100; percent += 5) {
        SCOPED_TRACE(percent);
        // Goes from 5 to 95 percent of the file, so the cuts fall at many different places in its
        // structure.
        writeFile(path, pdf.left(pdf.size() * percent / 100));
        QString error;
        const QImage image = KQVectorRasterizer::rasterize(path, {64, 32}, {}, &error);
        if (image.isNull())
            EXPECT_FALSE(error.isEmpty());
        else
            EXPECT_EQ(image.size(), QSize(64, 32));
    }
}

TEST(KQVectorRasterizer, refusesEmptySizesAndSizesAboveThePixelLimit)
{
    TemporaryFolder folder;
    writeQuadrantsPdf(folder.filePath("quadrants.pdf"));
    writeFile(folder.filePath("quadrants.eps"), quadrantsEps);
    // Exactly 200 x 100 pixels. That size must still be drawn, while 200 x 101 = 20200 is refused.
    const PixelLimitScope limit(20000);
    for (const char *name : {"quadrants.pdf", "quadrants.eps"}) {
        // The last size has 2^60 pixels, which would wrap to 0 in 32 bits and slip under the
        // limit, so the count has to be made in 64 bits.
        for (const QSize size :
            {QSize(0, 0), QSize(-4, 10), QSize(100, 0), QSize(200, 101), QSize(1 << 30, 1 << 30)}) {
            SCOPED_TRACE(testing::Message() << name << " at " << size.width() << "x" << size.height());
            QString error;
            EXPECT_TRUE(KQVectorRasterizer::rasterize(folder.filePath(name), size, {}, &error).isNull());
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_FALSE(KQVectorRasterizer::rasterize(folder.filePath(name), {200, 100}).isNull()) << name;
    }
}

TEST(KQVectorRasterizer, keepsPostscriptFromWritingDeletingOrRunningAnything)
{
    TemporaryFolder folder;
    const QByteArray victim = "a file that must survive";
    const QString victimPath = folder.filePath("victim.txt");
    const QString written = folder.filePath("written.txt");
    // In turn: create a file, delete one, rename one, start a command through the %pipe% device,
    // and redirect the page output to a file.
    const QByteArray programs[] = {
        "(" + written.toUtf8() + ") (w) file dup (owned) writestring closefile",
        "(" + victimPath.toUtf8() + ") deletefile",
        "(" + victimPath.toUtf8() + ") (" + written.toUtf8() + ") renamefile",
        "(%pipe%touch " + written.toUtf8() + ") (w) file closefile",
        "<< /OutputFile (" + written.toUtf8() + ") >> setpagedevice",
    };
    // An AI file of the PostScript era runs in the same confinement.
    for (const char *name : {"attack.eps", "attack.ai"}) {
        for (const QByteArray &program : programs) {
            SCOPED_TRACE(testing::Message() << name << ": " << program.toStdString());
            // Each program starts from the same state, so a failure belongs to the program named
            // in the trace.
            QFile::remove(written);
            writeFile(victimPath, victim);
            writeFile(folder.filePath(name), epsWithProgram(program));
            // The result is ignored, as a refused operation may or may not spoil the picture; only
            // the folder's contents count.
            KQVectorRasterizer::rasterize(folder.filePath(name), {100, 100});
            // The exact listing also catches renamed files and temporary files left behind.
            EXPECT_EQ(folder.entries(), QStringList({name, "victim.txt"}));
            EXPECT_EQ(readFile(victimPath), victim);
        }
        // Otherwise the first document would show up in the listings of the second round.
        QFile::remove(folder.filePath(name));
    }
}

TEST(KQVectorRasterizer, stopsPostscriptThatNeverEndsOrFloodsMemory)
{
    TemporaryFolder folder;
    // Neither program finishes by itself, so the call returns only because the limit of one second
    // or a memory limit ends it.
    for (const QByteArray &eps : {endlessEps(), memoryFloodEps()}) {
        SCOPED_TRACE(eps.toStdString());
        writeFile(folder.filePath("endless.eps"), eps);
        QString error;
        EXPECT_TRUE(KQVectorRasterizer::rasterize(
            folder.filePath("endless.eps"), {100, 100}, {.timeLimitMs = 1000}, &error)
                        .isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(KQVectorRasterizer, stopsAPdfPageThatTakesTooLongToDraw)
{
    TemporaryFolder folder;
    const QString path = folder.filePath("busy.pdf");
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
        QPainter painter(&writer);
        painter.setPen(Qt::NoPen);
        // The ellipses are half transparent, so each one has to be blended. The factors 397 and
        // 197 are prime, so positions would first repeat after 78209 steps and all 20000 differ.
        for (int i = 0; i < 20000; ++i) {
            painter.setBrush(QColor::fromHsv(i % 360, 200, 200, 128));
            painter.drawEllipse(QRectF(i % 397, (i * 7) % 197, 30, 20));
        }
    }
    QString error;
    // One millisecond is far too short for this many shapes on two million pixels. Running out of
    // time must give a null image with an error, not a half-drawn page.
    EXPECT_TRUE(KQVectorRasterizer::rasterize(path, {2000, 1000}, {.timeLimitMs = 1}, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}
