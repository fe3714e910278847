#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "editor/KQCanvasView.h"
#include "editor/KQPreview.h"
#include "tests/editor/EditorTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pixels that no 2000-pixel bitmap scaled up can show: noise, one pixel a value.
QImage noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000 | (random.generate() & 0xffffff);
    }
    return image;
}

bool waitFor(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// A 1200 × 800 main window showing the photo at path; null when it does not show.
std::unique_ptr<KQMainWindowController> windowShowing(const QString &path)
{
    auto window = std::make_unique<KQMainWindowController>();
    window->resize(1200, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    EditorTestSupport::importPhotos(*window, {path});
    if (!waitFor([&] { return window->preview()->canvasView()->photo() != nullptr; }))
        return nullptr;
    return window;
}

} // namespace

TEST(CanvasDetail, atActualSizeTheCanvasShowsThePhotosOwnPixelsAndAtFitGivesThemBack)
{
    EditorTestSupport::resetSharedState();
    QTemporaryDir folder;
    const QImage photo = noise({2600, 1700});
    const QString path = folder.filePath("noise.png");
    ASSERT_TRUE(photo.save(path));
    const std::unique_ptr<KQMainWindowController> window = windowShowing(path);
    ASSERT_TRUE(window) << "the photo never showed";
    KQCanvasView *canvas = window->preview()->canvasView();
    EXPECT_TRUE(canvas->detail().image().isNull()) << "at Fit the bitmap has all the canvas shows";

    window->zoomTo(1.0);
    ASSERT_TRUE(waitFor([&] { return !canvas->detail().image().isNull(); })) << "the detail never came";
    EXPECT_EQ(canvas->detail().image().size(), photo.size());
    // One photo pixel per logical pixel: the canvas shows the photo's own.
    const QRect region(1300, 800, 120, 90);
    const QImage shown = canvas->grab(region).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), region.size() * canvas->devicePixelRatioF());
    if (canvas->devicePixelRatioF() == 1.0)
        EXPECT_LE(largestDifference(shown, photo.copy(region)), 2);

    window->zoomToFit();
    EXPECT_TRUE(canvas->detail().image().isNull()) << "back at Fit the memory is given back";
    EditorTestSupport::resetSharedState();
}

TEST(CanvasDetail, theCodecScaleIsTheSmallestThatReachesTheCanvasWithinTheBudget)
{
    struct Case
    {
        QSizeF photo;
        double devicePixelsPerPhotoPixel;
        int bitmapLongSide;
        int denominator;
    } cases[] = {
        {{6000, 4000}, 0.2, 2000, 0}, // Fit on a laptop: the bitmap is enough
        {{6000, 4000}, 0.5, 2000, 2}, // Fit on a large screen
        {{6000, 4000}, 0.4, 2000, 2}, // 1/4 would have fewer pixels than the screen
        {{6000, 4000}, 1.0, 2000, 1}, // 100 %
        {{6000, 4000}, 4.0, 2000, 1}, // 400 %: photo pixels, drawn larger
        {{1024, 672}, 2.0, 1024, 0}, // the bitmap is the photo
        {{12000, 12000}, 1.0, 2000, 2}, // the full size is past the memory budget
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 × %2 at %3")
                         .arg(c.photo.width())
                         .arg(c.photo.height())
                         .arg(c.devicePixelsPerPhotoPixel)
                         .toStdString());
        EXPECT_EQ(KQPhotoDetail::denominatorFor({.photoSize = c.photo,
                      .devicePixelsPerPhotoPixel = c.devicePixelsPerPhotoPixel,
                      .bitmapLongSide = c.bitmapLongSide}),
            c.denominator);
    }
}

// A photo whose canvas bitmap is not decoded yet (just switched to, or let
// go of by the preloader) is decoded off the main thread: the canvas shows
// nothing of it meanwhile and then the photo, without being asked to again.
TEST(CanvasDetail, aCanvasBitmapNotDecodedYetShowsWhenItComes)
{
    EditorTestSupport::resetSharedState();
    QTemporaryDir folder;
    const QString path = folder.filePath("flat.png");
    QImage photo(900, 600, QImage::Format_RGB32);
    photo.fill(QColor(20, 200, 60));
    ASSERT_TRUE(photo.save(path));
    const std::unique_ptr<KQMainWindowController> window = windowShowing(path);
    ASSERT_TRUE(window) << "the photo never showed";
    KQCanvasView *canvas = window->preview()->canvasView();
    const auto middle = [&] {
        const QImage shown = canvas->grab(QRect(canvas->rect().center(), QSize(1, 1))).toImage();
        return shown.pixelColor(0, 0).rgb() & 0xffffff;
    };
    const QRgb green = photo.pixel(0, 0) & 0xffffff;
    ASSERT_TRUE(waitFor([&] { return middle() == green; })) << "the photo never showed";

    KQDataManager::dataManager().removePhotoCacheAtIndexOnly(0);
    canvas->redraw();
    EXPECT_TRUE(waitFor([&] { return middle() == green; })) << "the bitmap let go of never came back";
    EXPECT_FALSE(KQDataManager::dataManager().keptCacheAtIndex(0).isNull());
    EditorTestSupport::resetSharedState();
}
