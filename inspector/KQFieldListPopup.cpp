#include "inspector/KQFieldListPopup.h"

#include "inspector/KQPopupPlacement.h"
#include "platform/KQLocalized.h"
#include "text/KQWildcard.h"

#include <QListWidget>
#include <QVBoxLayout>

KQFieldListPopup::KQFieldListPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_list(new QListWidget(this))
{
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(m_list);
    // The labels are the keys of the table of texts, which reads them out.
    for (const KQWildcardRow &row : KQWildcardArray())
        m_list->addItem(KQLocalized::text(row.label.toLatin1().constData()));
    m_list->setFixedSize(220, m_list->sizeHintForRow(0) * m_list->count() + 2 * m_list->frameWidth());
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        m_list->clearSelection();
        hide();
        emit rowChosen(row);
    });
    connect(m_list, &QListWidget::itemActivated, m_list, &QListWidget::itemClicked);
}

void KQFieldListPopup::popUp(QWidget *anchor)
{
    adjustSize();
    move(KQPopupPlacement::besideAnchor(anchor, size()));
    show();
    m_list->setFocus();
}
