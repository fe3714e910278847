#pragma once

#include <QWidget>

// What covers the window while there are no photos: it says how to add some.
class KQStartView : public QWidget
{
    Q_OBJECT

public:
    explicit KQStartView(QWidget *parent = nullptr);

signals:
    // Picture files were dropped on the view (drags from our own strip are refused).
    void filesDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
