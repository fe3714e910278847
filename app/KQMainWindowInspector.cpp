// The properties panel on the right of the canvas.
#include "app/KQMainWindowController.h"
#include "editor/KQScrollView.h"
#include "inspector/KQOverlaysViewController.h"

#include <QBoxLayout>

void KQMainWindowController::setUpInspector()
{
    // In the canvas's row, after it: the layer list on the left, the canvas,
    // the panel on the right.
    auto *column = static_cast<QVBoxLayout *>(m_editorPage->layout());
    for (int i = 0; i < column->count(); ++i) {
        auto *row = qobject_cast<QHBoxLayout *>(column->itemAt(i)->layout());
        if (row && row->indexOf(m_scrollView) >= 0) {
            m_inspector = new KQOverlaysViewController(m_edit, m_editorPage);
            row->addWidget(m_inspector);
            return;
        }
    }
}
