#pragma once

#include "core/KQOverlay.h"
#include "core/KQOverlaysChange.h"

#include <QList>
#include <QWidget>

class KQEditController;

// One section of the properties panel beside the canvas. The panel hands
// every section the selection whenever it, or a watermark in it, changes;
// a section shows the values and edits them only through the edit
// controller's undoable operations. No section knows another.
class KQInspectorSection : public QWidget
{
    Q_OBJECT

public:
    explicit KQInspectorSection(KQEditController *controller, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_controller(controller)
    { }

    // Shows selection's values; false when the section does not apply to
    // it, and the panel hides the section.
    virtual bool showSelection(const QList<KQOverlayPtr> &selection) = 0;
    // The kinds of change that alter what the section shows of a selection
    // it already shows; a new selection, a new list or new content always do.
    virtual KQOverlaysChange::Kinds shownKinds() const { return KQOverlaysChange::everyKind(); }

protected:
    KQEditController *controller() const { return m_controller; }

private:
    KQEditController *m_controller;
};
