#include "pictures/KQImage.h"

#include "core/KQCacheManager.h"
#include "core/KQLayout.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

KQLayoutContext canvas(double w, double h)
{
    return {.canvasFrame = QRectF(0, 0, w, h), .photoRatioOfSize = 1.0};
}

// Writes image as a PNG file that the picture cache reads afresh.
QString saved(const QImage &image, const QString &path)
{
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    KQCacheManager::cacheManager().removeCacheWithPath(path);
    return path;
}

QImage whiteSurface(int w, int h, QColor background = Qt::white)
{
    QImage surface(w, h, QImage::Format_ARGB32_Premultiplied);
    surface.fill(background);
    return surface;
}

// Bounding box of the pixels that pass test; an empty rectangle when none does.
template<typename Test> QRect boundsOf(const QImage &image, Test test)
{
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (test(line[x])) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    return maxX < 0 ? QRect() : QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

void expectBounds(const QRect &found, const QRectF &expected, double tolerance = 2)
{
    SCOPED_TRACE(testing::Message() << "found " << found.x() << ", " << found.y() << " " << found.width()
                                    << " x " << found.height());
    EXPECT_NEAR(found.left(), expected.left(), tolerance);
    EXPECT_NEAR(found.top(), expected.top(), tolerance);
    EXPECT_NEAR(found.right() + 1, expected.right(), tolerance);
    EXPECT_NEAR(found.bottom() + 1, expected.bottom(), tolerance);
}

// Where the rendering tests leave their pictures: $OVELIN_KEEP_TEST_IMAGES
// when set (to look at them), else a folder removed after the test.
QString outputFolder(const TemporaryFolder &folder)
{
    const QString kept = qEnvironmentVariable("OVELIN_KEEP_TEST_IMAGES");
    return kept.isEmpty() ? folder.path() : kept;
}

} // namespace

TEST(KQImage, namesItselfAfterTheFileTheUserChoseOrTheSticker)
{
    KQImage sticker("/opt/ovelin/Stickers/heart.png");
    EXPECT_EQ(sticker.displayName(), "heart");
    KQImage user("/profiles/Trip.ovlt/Stickers/Stickers_0.png");
    user.setFromFinder(true);
    user.setOldPath("/home/me/Pictures/My Logo.final.png");
    EXPECT_EQ(user.displayName(), "My Logo.final");
}

TEST(KQImage, fitsANewPictureIntoThreeTenthsOfTheCanvas)
{
    const struct
    {
        QSizeF picture;
        QRectF canvas;
        QSizeF expected;
    } cases[] = {
        {{200, 100}, {0, 0, 1000, 1000}, {300, 150}},
        {{100, 200}, {0, 0, 1000, 1000}, {150, 300}},
        {{4000, 4000}, {0, 0, 3000, 2000}, {600, 600}},
        {{50, 10}, {0, 0, 3000, 2000}, {900, 180}}, // small pictures grow to the box
        {{0, 0}, {0, 0, 1000, 1000}, {0, 0}}, // a picture that could not be read
        {{200, 100}, {0, 0, 0, 0}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height());
        const QSizeF size = KQImage::initialSizeOfPicture(c.picture, c.canvas);
        EXPECT_NEAR(size.width(), c.expected.width(), 1e-3);
        EXPECT_NEAR(size.height(), c.expected.height(), 1e-3);
    }
}

TEST(KQImage, findsPicturesFromAProfileByTheirLastComponentsOnly)
{
    const QString support = "/home/me/.local/share";
    const QString resources = "/usr/share/ovelin";
    const struct
    {
        const char *what;
        QString imagePath, imageName;
        bool isFromFinder;
        QString expected;
    } cases[] = {
        {"a sticker of another installation", "/Applications/Other.app/Contents/Resources/Stickers/star.png",
            "", false, resources + "/Stickers/star.png"},
        {"a user picture copied into its package", "/Users/old/Pictures/logo.png",
            "/Users/old/Library/Ovelin/My Profiles/Trip.ovlt/Stickers/Stickers_0.png", true,
            support + "/Ovelin/My Profiles/Trip.ovlt/Stickers/Stickers_0.png"},
        {"a relative package path", "", "Trip.ovlt/Stickers/Stickers_3.png", true,
            support + "/Ovelin/My Profiles/Trip.ovlt/Stickers/Stickers_3.png"},
        {"a user picture never saved into a package", "/Users/old/logo.png", "", true, ""},
        {"a package name that climbs out", "", "/x/../Stickers/a.png", true, ""},
        {"a file name that climbs out", "/somewhere/..", "", false, ""},
        {"no path at all", "", "", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KQImage::resolvedImagePath(c.imagePath, c.imageName, c.isFromFinder, support, resources),
            c.expected);
    }
}

TEST(KQImage, aCopyIsAnIndependentPicture)
{
    KQImage original("/a/b.png");
    original.setFromFinder(true);
    original.setOldPath("/c/d.png");
    original.setFrame({1, 2, 3, 4});
    original.fillPhotoEntries(2);
    const KQOverlayPtr copy = original.clone();
    auto *picture = dynamic_cast<KQImage *>(copy.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imagePath(), "/a/b.png");
    EXPECT_TRUE(picture->isFromFinder());
    EXPECT_EQ(picture->oldPath(), "/c/d.png");
    EXPECT_EQ(picture->xPixelArray().size(), 2);
    picture->setImagePath("/x.png");
    picture->setFrame({});
    picture->shadow().setBlur(1);
    EXPECT_EQ(original.imagePath(), "/a/b.png");
    EXPECT_EQ(original.frame(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(original.shadow().blur(), 5.0f);
}

TEST(KQImage, drawsNothingWithoutAPictureOrAtZeroOpacity)
{
    TemporaryFolder folder;
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = saved(red, folder.filePath("red.png"));

    const struct
    {
        const char *what;
        QString path;
        QRectF frame;
        double opacity;
    } cases[] = {
        {"missing file", folder.filePath("missing.png"), {0, 0, 20, 20}, 1.0},
        {"zero frame", path, {}, 1.0},
        {"opacity 0", path, {0, 0, 20, 20}, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KQImage picture(c.path);
        picture.setFrame(c.frame);
        picture.setOpacity(c.opacity);
        QImage surface = whiteSurface(20, 20);
        QPainter painter(&surface);
        picture.drawIncontext(painter, canvas(20, 20));
        painter.end();
        EXPECT_EQ(boundsOf(surface, [](QRgb p) { return p != qRgba(255, 255, 255, 255); }), QRect());
    }
}

// A frame billions of pixels high (a hostile profile's) overflowed an int
// size test and asked for a reduction of that size; now the picture is drawn
// stretched, the surface covered, and a frame far smaller than the picture
// still gets its averaged reduction.
TEST(KQImage, drawsAtAbsurdFrameSizesWithoutAskingForAbsurdPictures)
{
    TemporaryFolder folder;
    QImage red(400, 400, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = saved(red, folder.filePath("red.png"));
    for (const QRectF frame : {QRectF(-1e9, -1e9, 2e9, 2e9), QRectF(0, 0, 30, 4e9), QRectF(0, 0, 20, 20)}) {
        SCOPED_TRACE(frame.height());
        KQImage picture(path);
        picture.setFrame(frame);
        picture.setOpacity(1.0);
        QImage surface = whiteSurface(20, 20);
        QPainter painter(&surface);
        picture.drawIncontext(painter, canvas(20, 20));
        painter.end();
        EXPECT_EQ(surface.pixelColor(10, 10), QColor(Qt::red));
    }
}

// A layout of two pictures made on a 1000 × 600 editor canvas, drawn on a
// landscape and a portrait output image: each picture's pixels must lie where
// the placement rules put them.
TEST(KQImageRendering, placesEachPictureOfALayoutWhereTheRulesPutIt)
{
    TemporaryFolder folder;
    // 400 × 200 red with a blue 100 × 100 marker in its top left corner, so that the turn shows.
    QImage banner(400, 200, QImage::Format_RGB32);
    banner.fill(Qt::red);
    QPainter(&banner).fillRect(0, 0, 100, 100, Qt::blue);
    QImage square(300, 300, QImage::Format_RGB32);
    square.fill(Qt::green);

    const auto turned = std::make_shared<KQImage>(saved(banner, folder.filePath("banner.png")));
    turned->setFrame({750, 450, 200, 100}); // bottom right corner 50 × 50 in from the canvas's
    turned->setAngle(pi / 2);
    turned->setOpacity(1.0);
    const auto faint = std::make_shared<KQImage>(saved(square, folder.filePath("square.png")));
    faint->setFrame({50, 60, 150, 150}); // top left corner 50 × 60 in
    faint->setOpacity(0.5);
    const KQLayoutContext editor = canvas(1000, 600);
    for (const auto &picture : {turned, faint}) {
        ASSERT_TRUE(picture->updateAlignmentAndRatio(editor));
        ASSERT_TRUE(picture->updateOffsetPixel(editor));
        picture->fillPhotoEntries(2);
    }
    ASSERT_EQ(turned->wmAlignment(), KQAlignmentBottomRight);
    ASSERT_EQ(faint->wmAlignment(), KQAlignmentTopLeft);
    const KQLayout layout({turned, faint}, editor);

    const struct
    {
        int w, h;
        QRectF red, blue, green; // where each colour must show
    } outputs[] = {
        // Banner: height 1/6 of the canvas, 2 : 1, its corner 5 % and 1/12 in from the bottom right,
        // then a quarter turn about its centre: the blue marker goes to the top right.
        // Square: a quarter of the canvas height, 5 % and 10 % in from the top left.
        {3000, 2000, {2350, 1333.33, 333.33, 666.67}, {2516.67, 1333.33, 166.67, 166.67},
            {150, 200, 500, 500}},
        {1200, 1800, {690, 1200, 300, 600}, {840, 1200, 150, 150}, {60, 180, 450, 450}},
    };
    const QString keep = outputFolder(folder);
    for (const auto &o : outputs) {
        SCOPED_TRACE(testing::Message() << o.w << " x " << o.h);
        KQLayout output = layout.copy();
        const std::optional<KQLayoutContext> context
            = KQLayoutContext::forOutputImage(editor, 1, QSizeF(o.w, o.h), o.w);
        ASSERT_TRUE(context);
        output.setContext(*context);
        output.layOutPhoto(1, nullptr, false);

        QImage surface = whiteSurface(o.w, o.h);
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        output.drawOverlays(painter);
        painter.end();
        surface.save(QStringLiteral("%1/layout-%2x%3.png").arg(keep).arg(o.w).arg(o.h));

        const QRect redPixels
            = boundsOf(surface, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; });
        const QRect bluePixels
            = boundsOf(surface, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; });
        // Green at half opacity over white.
        const QRect greenPixels = boundsOf(surface, [](QRgb p) {
            return qGreen(p) > 240 && std::abs(qRed(p) - 128) < 12 && std::abs(qBlue(p) - 128) < 12;
        });
        const QRectF redExpected = o.red;
        expectBounds(redPixels, redExpected);
        expectBounds(bluePixels, o.blue);
        expectBounds(greenPixels, o.green);
        // The banner is whole: red fills its turned box except the marker.
        EXPECT_EQ(surface.pixel(int(redExpected.x() + 20), int(redExpected.bottom() - 20)), qRgb(255, 0, 0));
    }
    // The editor's layout is left as it was.
    EXPECT_EQ(turned->frame(), QRectF(750, 450, 200, 100));
}

// A logo with soft transparent edges whose transparent pixels are black: any
// step that blends colours without their alpha shows as a dark fringe.
TEST(KQImageRendering, drawsSoftEdgesWithoutADarkFringeAtAnyScale)
{
    TemporaryFolder folder;
    QImage logo(800, 800, QImage::Format_ARGB32);
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 800; ++x) {
            const double r = std::hypot(x - 399.5, y - 399.5);
            const int alpha = int(std::clamp((350 - r) / 100, 0.0, 1.0) * 255);
            logo.setPixel(x, y, alpha == 0 ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, alpha));
        }
    }
    const QString path = saved(logo, folder.filePath("soft-logo.png"));
    const QString keep = outputFolder(folder);

    const struct
    {
        double side, angle;
    } cases[] = {{37, 0}, {120, 0.3}, {500, 0}, {1900, 0}, {1500, 0.7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " turned " << c.angle);
        KQImage picture(path);
        picture.setFrame({20, 20, c.side, c.side});
        picture.setAngle(c.angle);
        picture.setOpacity(1.0);
        const int size = int(c.side * 1.5) + 40;
        QImage surface = whiteSurface(size, size, QColor(128, 128, 128));
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        picture.drawIncontext(painter, canvas(size, size));
        painter.end();
        surface.save(QStringLiteral("%1/soft-logo-%2.png").arg(keep).arg(int(c.side)));

        // White over grey is never darker than the grey, and the centre is white.
        const QRect darker
            = boundsOf(surface, [](QRgb p) { return qRed(p) < 127 || qGreen(p) < 127 || qBlue(p) < 127; });
        EXPECT_EQ(darker, QRect());
        const int centre = int(20 + c.side / 2);
        EXPECT_GT(qRed(surface.pixel(centre, centre)), 250);
        // No background of the picture: its transparent corners leave the grey alone.
        if (c.angle == 0) {
            EXPECT_EQ(surface.pixel(21, 21), qRgb(128, 128, 128));
            EXPECT_EQ(surface.pixel(int(19 + c.side), int(19 + c.side)), qRgb(128, 128, 128));
        }
    }
}

namespace {

// A black left half on a transparent right half, in each vector format.
void writeHalfBlack(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    QFile file(path);
    if (suffix == "pdf") {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(20, 10), QPageSize::Point));
        writer.setPageMargins({0, 0, 0, 0});
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 10, 10), Qt::black);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    if (suffix == "svg")
        file.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10' width='20' height='10'>"
                   "<rect width='10' height='10'/></svg>");
    else
        file.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n%%EndComments\n"
                   "0 setgray 0 0 10 10 rectfill\nshowpage\n");
}

} // namespace

// A logo of 20 × 10 points drawn 300 pixels wide: from its bitmap at that
// size it would be a blur of 15-pixel steps; drawn at the size it takes, its
// edge is sharp on every surface, and each size is drawn apart.
TEST(KQImage, drawsAVectorPictureAtTheSizeItTakesOnEachSurface)
{
    TemporaryFolder folder;
    for (const char *name : {"half.svg", "half.pdf", "half.eps"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(name);
        writeHalfBlack(path);
        ASSERT_TRUE(KQImage::isVectorPath(path));
        EXPECT_EQ(KQImage::pictureWithPath(path).size(), QSize(2000, 1000));

        KQImage picture(path);
        picture.setFrame(QRectF(0, 0, 300, 150));
        picture.setOpacity(1.0);
        for (const double scale : {1.0, 0.5}) {
            SCOPED_TRACE(scale);
            QImage surface = whiteSurface(int(300 * scale), int(150 * scale));
            QPainter painter(&surface);
            painter.scale(scale, scale);
            picture.drawIncontext(painter, canvas(300, 150));
            painter.end();
            const int edge = int(150 * scale);
            const int y = surface.height() / 2;
            EXPECT_LT(qGray(surface.pixel(edge - 2, y)), 40);
            EXPECT_GT(qGray(surface.pixel(edge + 1, y)), 215);
        }
    }
}
