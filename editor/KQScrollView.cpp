/*
 * Holds the preview in a scroll area and signals its resizes.
 */
#include "editor/KQScrollView.h"

#include <QResizeEvent>

KQScrollView::KQScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The inner widget keeps the size it is given, so it can outgrow the visible area and scroll.
    setWidgetResizable(false);
}

void KQScrollView::setShowsScrollBars(bool shows)
{
    const Qt::ScrollBarPolicy policy = shows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void KQScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    emit visibleSizeChanged();
}
