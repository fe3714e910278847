#pragma once

#include "core/KQOverlay.h"
#include "core/KQOverlaysChange.h"

#include <QList>
#include <QScrollArea>

class KQEditController;
class KQInspectorSection;
class QVBoxLayout;

// The properties panel beside the canvas: the sections, one under the other
// in a scroll area, each shown when it applies to the selection. It only
// assembles them and tells them of the selection and of a field's format
// chosen in the text box; the sections that show the selection's place
// follow its drag steps themselves. No section knows another.
class KQOverlaysViewController : public QScrollArea
{
    Q_OBJECT

public:
    explicit KQOverlaysViewController(KQEditController *controller, QWidget *parent = nullptr);

    // Adds section at the end of the panel.
    void addSection(KQInspectorSection *section);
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

    // Shows the sections for the selection as it is now: those that show
    // something kinds changed (every one by default).
    void refresh(KQOverlaysChange::Kinds kinds = KQOverlaysChange::everyKind());

    QSize sizeHint() const override;

private:
    void addTextSections();

    KQEditController *m_controller;
    QWidget *m_column;
    QVBoxLayout *m_layout;
    QList<KQInspectorSection *> m_sections;
};
