// The editor's preview: a full repaint of a canvas with 20 watermarks at Fit
// in a 1500-point view, one drag step on such a canvas, and the start-up of
// the window up to being shown.
// Widgets on the offscreen platform; the process start itself (loading the
// libraries) is not inside the start-up figure.

#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "batch/KQLayoutBuilder.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "editor/KQCanvasGesture.h"
#include "editor/KQOverlayHitTest.h"
#include "editor/KQPreview.h"
#include "editor/KQScrollView.h"
#include "import/KQPhotoImporter.h"
#include "pictures/KQGroup.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// A 24-megapixel photo with some structure, written once per process.
QString photoPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 4000);
        sky.setColorAt(0, QColor(60, 120, 200));
        sky.setColorAt(1, QColor(90, 150, 70));
        painter.fillRect(image.rect(), sky);
        for (int i = 0; i < 40; ++i)
            painter.fillRect(QRect(150 * i, 2000 + 30 * (i % 7), 120, 900), QColor(40 + 5 * i, 90, 50));
        painter.end();
        const QString file = folder.filePath("photo-24mp.jpg");
        image.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

// Twenty watermarks: texts with stroke, glow or shadow at the nine anchors, a
// tiled pattern behind them, and two pictures.
QList<KQOverlayPtr> twentyWatermarks(const QSizeF &photoSize)
{
    KQLayoutBuilder layout({photoSize});
    QString error;
    const QStringList anchors = KQLayoutBuilder::anchorNames();
    for (int i = 0; i < 17; ++i) {
        KQLayoutText text {.text = QStringLiteral("© Watermark %1").arg(i),
            .placement = {.anchor = *KQLayoutBuilder::anchorNamed(anchors[i % 9]),
                .offset = {3.0 + i, 3.0 + i % 5},
                .height = 3 + i % 4}};
        if (i % 3 == 0)
            text.stroke = KQLayoutText::Stroke {.width = 20};
        else if (i % 3 == 1)
            text.glow = KQLayoutText::Glow {};
        else
            text.shadow = KQLayoutText::Shadow {};
        layout.addText(text, &error);
    }
    layout.addText({.text = QStringLiteral("PROOF"), .pattern = KQLayoutText::Pattern {}}, &error);
    for (int i = 0; i < 2; ++i)
        layout.addImage(
            {.path = QStringLiteral(OVELIN_RESOURCES_DIR "/logo.png"),
                .placement = {.anchor = i ? KQAlignmentTopLeft : KQAlignmentTopRight, .height = 9}},
            &error);
    return layout.overlays();
}

// A full repaint of the preview (background, photo, watermarks, tracker) at
// Fit, the view 1500 × 1000 points.
void repaintCanvasWithTwentyWatermarks(benchmark::State &state)
{
    KQDataManager &data = KQDataManager::dataManager();
    KQPhotoImporter(data, KQOverlayManager::overlayManager()).importFiles({photoPath()});
    data.GetPhotoSize(0);
    KQOverlayManager &overlays = KQOverlayManager::overlayManager();
    for (const KQOverlayPtr &overlay :
        twentyWatermarks(KQPhotoManager::photoManager().photoAtIndex(0)->photoSize()))
        overlays.insertOverlay(overlay, overlays.overlayCount());

    KQScrollView view;
    view.resize(1500, 1000);
    KQPreview preview(&view);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        state.SkipWithError("the view was not shown");
    preview.showFrameAtIndex(0);
    preview.setEditingOverlays(overlays.overlays().mid(0, 3));
    QApplication::processEvents();
    // Into an image the size of the view: the widgets' own painting, without
    // the platform's backing store (the offscreen one skips repaints).
    QImage surface(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        preview.render(&surface);
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["watermarks"] = double(overlays.overlayCount());
    state.counters["canvasWidth"] = preview.canvasFrame().width();

    overlays.removeAllOverlay();
    data.removeAllPhotos();
}
BENCHMARK(repaintCanvasWithTwentyWatermarks)->Unit(benchmark::kMillisecond);

// One step of dragging a text across the canvas of the benchmark above,
// with a group of two texts added, snapping to the photo and to the other
// watermarks on: the hit test under the pointer, the move with its snap and
// guide lines, the notifications, and the repaint of the area the step
// changed (the photo, the watermarks and the tracker in it).
void dragStepOnACanvasWithTwentyWatermarks(benchmark::State &state)
{
    KQSettings::shared().setValue(KQSettingKeys::WatermarkAutoSnapToObjects, true);
    KQDataManager &data = KQDataManager::dataManager();
    KQPhotoImporter(data, KQOverlayManager::overlayManager()).importFiles({photoPath()});
    data.GetPhotoSize(0);
    KQOverlayManager &overlays = KQOverlayManager::overlayManager();
    QList<KQOverlayPtr> marks = twentyWatermarks(KQPhotoManager::photoManager().photoAtIndex(0)->photoSize());
    // Two of the texts become one group: still 20 watermarks on the canvas, one of them a group.
    const KQOverlayPtr group = std::make_shared<KQGroup>(marks.mid(0, 2), KQLayoutContext::editorContext());
    group->fillPhotoEntries(1);
    marks = QList<KQOverlayPtr> {group} + marks.mid(2);
    marks.insert(1, twentyWatermarks(KQPhotoManager::photoManager().photoAtIndex(0)->photoSize()).at(4));
    for (const KQOverlayPtr &overlay : std::as_const(marks))
        overlays.insertOverlay(overlay, overlays.overlayCount());

    KQScrollView view;
    view.resize(1500, 1000);
    KQPreview preview(&view);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        state.SkipWithError("the view was not shown");
    preview.showFrameAtIndex(0);
    QApplication::processEvents();
    // Grab the middle of a glowing text and drag it to and fro.
    const KQOverlayPtr dragged = overlays.overlayAtIndex(1);
    const QPointF grab = dragged->frame().center();
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, preview.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&preview, &event);
    };
    send(QEvent::MouseMove, grab, Qt::NoButton);
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    QImage surface(preview.size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    double repainted = 0;
    for (auto _ : state) {
        const QPointF at
            = grab + QPointF(3.0 * (step % 40 < 20 ? step % 20 : 20 - step % 20), 2.0 * (step % 7));
        ++step;
        benchmark::DoNotOptimize(KQOverlayAtPoint(overlays.overlays(), at, preview.canvasFrame()));
        send(QEvent::MouseMove, at, Qt::LeftButton);
        const QRect changed = preview.changedArea();
        preview.render(&surface, changed.topLeft(), QRegion(changed));
        repainted += double(changed.width()) * changed.height();
    }
    send(QEvent::MouseButtonRelease, grab, Qt::NoButton);
    state.counters["watermarks"] = double(overlays.overlayCount());
    state.counters["repaintedShare"]
        = repainted / std::max(1, step) / (double(preview.width()) * preview.height());
    state.counters["selected"] = double(preview.editingOverlaysArray().size());

    KQSettings::shared().setValue(KQSettingKeys::WatermarkAutoSnapToObjects, false);
    overlays.removeAllOverlay();
    data.removeAllPhotos();
}
BENCHMARK(dragStepOnACanvasWithTwentyWatermarks)->Unit(benchmark::kMillisecond);

// From nothing to the shown main window: the start-up settings, the window
// with its menus, toolbar, preview, strip and import controller.
void startUpToAShownWindow(benchmark::State &state)
{
    for (auto _ : state) {
        KQAppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        delegate.window()->show();
        if (!QTest::qWaitForWindowExposed(delegate.window()))
            state.SkipWithError("the window was not shown");
        state.PauseTiming();
        delegate.window()->close();
        state.ResumeTiming();
    }
}
BENCHMARK(startUpToAShownWindow)->Unit(benchmark::kMillisecond);

} // namespace
