/*
 * Fills the empty window with a centred title and hint, and passes dropped picture files on as a
 * signal; the importing is left to whoever listens.
 */
#include "app/KQStartView.h"

#include "import/KQPhotoDrop.h"
#include "platform/KQLocalized.h"

#include <QDropEvent>
#include <QLabel>
#include <QVBoxLayout>

KQStartView::KQStartView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setAcceptDrops(true);
    auto *title = new QLabel(KQLocalized::text("StartViewTitle"));
    QFont large = title->font();
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    title->setFont(large);
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(KQLocalized::text("StartViewText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    // Equal stretches above and below keep the two labels in the middle of the height.
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
}

void KQStartView::dragEnterEvent(QDragEnterEvent *event)
{
    KQPhotoDrop::acceptIfImportable(event);
}

// Qt asks again while the drag moves, so the same test answers here as on entering.
void KQStartView::dragMoveEvent(QDragMoveEvent *event)
{
    KQPhotoDrop::acceptIfImportable(event);
}

void KQStartView::dropEvent(QDropEvent *event)
{
    const QStringList paths = KQPhotoDrop::takeDrop(event);
    // A drop that yields no paths sends no signal, so listeners never get an empty list.
    if (paths.isEmpty())
        return;
    emit filesDropped(paths);
}
