#pragma once

#include "core/KQOverlay.h"
#include "editor/layers/KQLayerToggles.h"

#include <QWidget>

class KQAngleControl;
class KQEditController;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;

// The layer list beside the canvas: one row per watermark in stacking order
// (the first row is drawn on top) with its icon, title, show/hide and lock
// toggles; Up, Down and
// Delete; the angle of the selection in whole degrees. Its selection and the
// canvas's are kept in step: a change on either side is passed to the other
// once, and the notification that carries it back is recognised and ignored,
// so the two never bounce. Every edit is an operation of the edit controller.
class KQLayerList : public QWidget
{
    Q_OBJECT

public:
    explicit KQLayerList(KQEditController *edit, QWidget *parent = nullptr);

    QListWidget *rows() const { return m_rows; }
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *deleteButton() const { return m_delete; }
    QSlider *angleSlider() const;
    QSpinBox *angleField() const;

    // The row title of overlay: a text's string, a picture's file name
    // without its extension, "Group" for a group.
    static QString titleOf(const KQOverlay &overlay);

    // Rebuilds the rows from the list and selects the canvas's selection.
    void reload();
    // Selects the rows of the canvas's selection, the rows as they are.
    void selectRows();
    // Shows overlay's title anew in its row; rebuilds the rows when it has none.
    void renameRow(const KQOverlayPtr &overlay);
    // Enables the controls for the canvas's selection.
    void updateControls();

protected:
    // Delete and Backspace in the rows ask for the selection to be deleted
    // ("KQHoverTableViewDeleteKeyDown"), as the canvas's keys do.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markSelectedRows(const QList<KQOverlayPtr> &selection);
    // The rows the user selected, handed to the canvas.
    void rowsSelected();
    void angleChosen(int degrees);
    // Hides or shows, locks or unlocks the watermark of row, as one undo step.
    void flip(int row, KQLayerToggles::Toggle toggle);
    QList<KQOverlayPtr> selectedInList() const;

    KQEditController *m_edit;
    QListWidget *m_rows;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_delete;
    KQAngleControl *m_angle;
    // One slider drag or one run of field edits is one undo step.
    int m_angleGesture = 0;
    bool m_isSyncing = false;
};
