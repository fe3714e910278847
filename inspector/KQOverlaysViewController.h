#pragma once

#include "core/KQOverlay.h"

#include <QList>
#include <QScrollArea>

class KQEditController;
class KQInspectorSection;
class QLabel;
class QVBoxLayout;

// The properties panel beside the canvas: the sections, one under the other
// in a scroll area, each shown when it applies to the selection. It only
// assembles them and tells them of the notifications that concern them; no
// section knows another.
class KQOverlaysViewController : public QScrollArea
{
    Q_OBJECT

public:
    explicit KQOverlaysViewController(KQEditController *controller, QWidget *parent = nullptr);

    // Adds section at the end of the panel. followsPlacement: the section
    // shows the selection's place (offsets, anchor, angle) and is refreshed
    // on every drag step, key nudge and rotation as well.
    void addSection(KQInspectorSection *section, bool followsPlacement = false);
    const QList<KQInspectorSection *> &sections() const { return m_sections; }
    // The first section of type Section, or null.
    template<typename Section> Section *section() const
    {
        for (KQInspectorSection *candidate : m_sections) {
            if (auto *found = qobject_cast<Section *>(candidate))
                return found;
        }
        return nullptr;
    }

    // Shows every section for the selection as it is now.
    void refresh();

    QSize sizeHint() const override;

private:
    void refreshPlacement();
    void addTextSections();

    KQEditController *m_controller;
    QWidget *m_column;
    QVBoxLayout *m_layout;
    QLabel *m_hint;
    QList<KQInspectorSection *> m_sections;
    QList<KQInspectorSection *> m_placementSections;
};
