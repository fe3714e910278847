// The layer list beside the canvas and View ▸ Show/Hide Layer.
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "editor/KQScrollView.h"
#include "editor/layers/KQLayerList.h"
#include "editor/operations/KQEditHistory.h"
#include "import/ui/KQImportController.h"
#include "platform/KQLocalized.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int LayerListWidth = 240;
constexpr int SlideMilliseconds = 160;

} // namespace

void KQMainWindowController::setUpLayerList()
{
    // The list and the canvas share the row the canvas had alone, the list on
    // the left (the right side is the inspector's).
    auto *column = static_cast<QVBoxLayout *>(m_editorPage->layout());
    const int place = column->indexOf(m_scrollView);
    column->removeWidget(m_scrollView);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_layerList = new KQLayerList(m_edit, m_editorPage);
    m_layerList->setMinimumWidth(0);
    m_layerList->setMaximumWidth(0);
    m_layerList->hide();
    row->addWidget(m_layerList);
    row->addWidget(m_scrollView, 1);
    column->insertLayout(place, row, 1);

    auto *slide = new QPropertyAnimation(m_layerList, "maximumWidth", this);
    slide->setDuration(SlideMilliseconds);
    // Held at exactly the width of the moment, so the canvas follows it.
    connect(slide, &QPropertyAnimation::valueChanged, this,
        [this](const QVariant &width) { m_layerList->setMinimumWidth(width.toInt()); });
    connect(slide, &QPropertyAnimation::finished, this, [this] {
        if (m_layerList->maximumWidth() == 0)
            m_layerList->hide();
    });
    m_menus.showLayer->setEnabled(true);
    // The toolbar's Manage Watermarks item is the same toggle.
    if (QAction *manage = toolbarItem(tr("Manage Watermarks"))) {
        connect(manage, &QAction::triggered, m_menus.showLayer, &QAction::trigger);
        m_photoActions << manage;
    }
    // The canvas slides over as the list comes in or goes.
    const auto setShown = [this, slide](bool show) {
        slide->stop();
        slide->setStartValue(m_layerList->isHidden() ? 0 : m_layerList->maximumWidth());
        slide->setEndValue(show ? LayerListWidth : 0);
        if (show) {
            if (m_layerList->isHidden())
                m_layerList->setMaximumWidth(0);
            m_layerList->show();
            m_layerList->reload();
        }
        m_menus.showLayer->setText(KQLocalized::text(show ? "Hide Layer" : "Show Layer"));
        slide->start();
    };
    connect(m_menus.showLayer, &QAction::triggered, this,
        [this, setShown] { setShown(m_layerList->isHidden() || m_layerList->maximumWidth() == 0); });
    // Shown when the first photos come in, hidden when the last one goes; in
    // between, the user's choice stands.
    auto hadPhotos = std::make_shared<bool>(false);
    const auto followPhotos = [setShown, hadPhotos] {
        const bool hasPhotos = KQDataManager::dataManager().photoCount() > 0;
        if (hasPhotos != *hadPhotos) {
            *hadPhotos = hasPhotos;
            setShown(hasPhotos);
        }
    };
    connect(m_import, &KQImportController::firstPhotoAdded, this, followPhotos);
    connect(m_import, &KQImportController::photoCountChanged, this, followPhotos);
    connect(m_import, &KQImportController::photoListBecameEmpty, this, followPhotos);
    connect(&KQEditHistory::editHistory(), &KQEditHistory::restored, this, followPhotos);
    followPhotos();
}
