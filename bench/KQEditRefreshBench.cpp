// What one edit costs in the main window, from the control the user moves to
// the repainted canvas: 20 glowing texts on a 2400 × 1600 photo, the window
// 1500 × 1000 points, the layer list shown.
//
// - a look edit: one arrow step of the panel's opacity field on all twenty
//   texts, against setting the opacity on them directly;
// - a placement edit: one arrow step of the panel's horizontal offset
//   field on one text, against one step of dragging that text on the canvas.
//
// Every step ends with a render of the preview (the offscreen platform skips
// the repaints that the edit asked for): the whole canvas after a look step,
// the area the canvas asked to repaint after a placement step.
// Counters: "notifications" posted per step of the name "overlaysChanged",
// "layerListRebuilds" per step.

#include "app/KQMainWindowController.h"
#include "batch/KQLayoutBuilder.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "editor/KQEditController.h"
#include "editor/KQPreview.h"
#include "editor/layers/KQLayerList.h"
#include "editor/operations/KQEditHistory.h"
#include "import/KQPhotoImporter.h"
#include "import/ui/KQImportController.h"
#include "inspector/KQOpacityAngleSection.h"
#include "inspector/KQOverlaysViewController.h"
#include "inspector/KQPositionSection.h"
#include "inspector/KQRangeField.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString photoPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage image(2400, 1600, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 1600);
        sky.setColorAt(0, QColor(60, 120, 200));
        sky.setColorAt(1, QColor(90, 150, 70));
        painter.fillRect(image.rect(), sky);
        painter.end();
        const QString file = folder.filePath("photo-2400x1600.jpg");
        image.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

// Twenty glowing texts spread over the nine anchors.
QList<KQOverlayPtr> twentyGlowTexts(const QSizeF &photoSize)
{
    KQLayoutBuilder layout({photoSize});
    QString error;
    const QStringList anchors = KQLayoutBuilder::anchorNames();
    for (int i = 0; i < 20; ++i) {
        layout.addText({.text = QStringLiteral("© Glow %1").arg(i),
                           .glow = KQLayoutText::Glow {},
                           .placement = {.anchor = *KQLayoutBuilder::anchorNamed(anchors[i % 9]),
                               .offset = {3.0 + i, 3.0 + i % 5},
                               .height = 3.0 + i % 4}},
            &error);
    }
    return layout.overlays();
}

// The main window with the photo shown, the twenty texts on it and the
// layer list visible; counts the notifications and the list's rebuilds.
class EditingWindow
{
public:
    explicit EditingWindow(benchmark::State &state)
    {
        KQEditHistory::editHistory().clear();
        window = std::make_unique<KQMainWindowController>();
        window->resize(1500, 1000);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            state.SkipWithError("the window was not shown");
            return;
        }
        window->importController()->importer().importFiles({photoPath()});
        window->updateStartView();
        window->preview()->showFrameAtIndex(0);
        KQDataManager::dataManager().GetPhotoSize(0);
        KQOverlayManager &overlays = KQOverlayManager::overlayManager();
        const QSizeF size = KQPhotoManager::photoManager().photoAtIndex(0)->photoSize();
        for (const KQOverlayPtr &overlay : twentyGlowTexts(size))
            overlays.insertOverlay(overlay, overlays.overlayCount());
        window->preview()->reloadOverlays();
        window->menus().showLayer->trigger();
        QApplication::processEvents();
        surface = QImage(window->preview()->size(), QImage::Format_ARGB32_Premultiplied);
        KQNotificationCenter::defaultCenter().addObserver(
            KQNotification::OverlaysChanged, &counter, [this](const QVariant &) { ++notifications; });
        QObject::connect(window->layerList()->rows()->model(), &QAbstractItemModel::modelReset, &counter,
            [this] { ++rebuilds; });
    }
    ~EditingWindow()
    {
        KQNotificationCenter::defaultCenter().removeObservers(&counter);
        window.reset();
        KQEditHistory::editHistory().clear();
        KQOverlayManager::overlayManager().removeAllOverlay();
        KQDataManager::dataManager().removeAllPhotos();
    }

    KQEditController *edit() const { return window->editController(); }
    template<typename Section> Section *section() const { return window->inspector()->section<Section>(); }
    void renderCanvas() { window->preview()->render(&surface); }
    void renderChangedArea()
    {
        const QRect changed = window->preview()->changedArea();
        window->preview()->render(&surface, changed.topLeft(), QRegion(changed));
    }
    void report(benchmark::State &state) const
    {
        const double steps = double(std::max<int64_t>(1, state.iterations()));
        state.counters["notifications"] = notifications / steps;
        state.counters["layerListRebuilds"] = rebuilds / steps;
    }
    void startCounting() { notifications = rebuilds = 0; }

    std::unique_ptr<KQMainWindowController> window;
    QImage surface;
    QObject counter;
    int notifications = 0;
    int rebuilds = 0;
};

void lookStepSetDirectly(benchmark::State &state)
{
    EditingWindow window(state);
    const QList<KQOverlayPtr> texts = KQOverlayManager::overlayManager().overlays();
    window.edit()->select(texts);
    int step = 0;
    for (auto _ : state) {
        const double opacity = (++step % 2) ? 0.5 : 0.51;
        for (const KQOverlayPtr &text : texts)
            text->setOpacity(opacity);
        window.renderCanvas();
    }
}
BENCHMARK(lookStepSetDirectly)->Unit(benchmark::kMillisecond);

void lookStepFromThePanelsOpacityField(benchmark::State &state)
{
    EditingWindow window(state);
    window.edit()->select(KQOverlayManager::overlayManager().overlays());
    auto *field = window.section<KQOpacityAngleSection>()->opacityField();
    field->setValue(50);
    window.startCounting();
    int step = 0;
    for (auto _ : state) {
        field->stepBy((++step % 2) ? 1 : -1);
        window.renderCanvas();
    }
    window.report(state);
}
BENCHMARK(lookStepFromThePanelsOpacityField)->Unit(benchmark::kMillisecond);

void placementStepFromThePanelsOffsetField(benchmark::State &state)
{
    EditingWindow window(state);
    window.edit()->select({KQOverlayManager::overlayManager().overlayAtIndex(4)});
    auto *field = window.section<KQPositionSection>()->xPercentageField();
    window.startCounting();
    int step = 0;
    for (auto _ : state) {
        field->stepBy((++step % 2) ? 1 : -1);
        window.renderChangedArea();
    }
    window.report(state);
}
BENCHMARK(placementStepFromThePanelsOffsetField)->Unit(benchmark::kMillisecond);

void placementStepDraggingOnTheCanvas(benchmark::State &state)
{
    EditingWindow window(state);
    KQPreview *preview = window.window->preview();
    const KQOverlayPtr dragged = KQOverlayManager::overlayManager().overlayAtIndex(4);
    const QPointF grab = dragged->frame().center();
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, preview->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(preview, &event);
    };
    send(QEvent::MouseMove, grab, Qt::NoButton);
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    window.startCounting();
    int step = 0;
    for (auto _ : state) {
        ++step;
        send(QEvent::MouseMove, grab + QPointF(step % 2 ? 1 : 0, 0), Qt::LeftButton);
        window.renderChangedArea();
    }
    window.report(state);
    send(QEvent::MouseButtonRelease, grab, Qt::NoButton);
}
BENCHMARK(placementStepDraggingOnTheCanvas)->Unit(benchmark::kMillisecond);

} // namespace
