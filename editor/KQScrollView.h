#pragma once

#include <QScrollArea>

// The scroll area around the preview. It tells the preview when the visible
// area changes size, so that Fit is recomputed.
class KQScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit KQScrollView(QWidget *parent = nullptr);

    // Scroll bars only where the document exceeds the visible area; none at all
    // while the window shows no photo.
    void setShowsScrollBars(bool shows);

signals:
    void visibleSizeChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
