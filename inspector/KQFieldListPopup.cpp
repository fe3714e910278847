/*
 * Lists the info stamp fields in a pop-up and reports the number of the row chosen. The rows are
 * made once, in the order of KQWildcardArray, and the same number then finds a row's token in
 * showValues, so the list must not be sorted or filtered. Values travel as item data under
 * ValueRole, from showValues to the delegate that paints them beside the names.
 */
#include "inspector/KQFieldListPopup.h"

#include "inspector/KQPopupPlacement.h"
#include "platform/KQLocalized.h"
#include "text/KQInfoStamp.h"
#include "text/KQWildcard.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// A row's name as usual, and its value right-aligned in the room left,
// dimmed and elided so that a long value never hides the name.
class FieldValueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString value = index.data(KQFieldListPopup::ValueRole).toString();
        if (value.isEmpty())
            return;
        const int margin = option.fontMetrics.horizontalAdvance(QLatin1Char(' ')) * 2;
        const int nameWidth = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        // With a margin of 8, a name 60 wide and a row of 300, the room starts at 76 and ends 8
        // before the right edge, leaving 216 for the value.
        const QRect room = option.rect.adjusted(nameWidth + 2 * margin, 0, -margin, 0);
        if (room.width() <= 0)
            return;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(room, Qt::AlignRight | Qt::AlignVCenter,
            option.fontMetrics.elidedText(value, Qt::ElideRight, room.width()));
        painter->restore();
    }
};

} // namespace

KQFieldListPopup::KQFieldListPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_list(new QListWidget(this))
{
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(m_list);
    m_list->setItemDelegate(new FieldValueDelegate(m_list));
    // The labels are the keys of the table of texts, which reads them out.
    for (const KQWildcardRow &row : KQWildcardArray())
        m_list->addItem(KQLocalized::text(row.label.toUtf8().constData()));
    // As high as all rows together, each taken to be as high as the first, so that nothing has to
    // scroll.
    m_list->setFixedSize(300, m_list->sizeHintForRow(0) * m_list->count() + 2 * m_list->frameWidth());
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        m_list->clearSelection();
        // Closed before the signal goes out, so whoever handles rowChosen finds the pop-up already
        // gone.
        hide();
        emit rowChosen(row);
    });
    connect(m_list, &QListWidget::itemActivated, m_list, &QListWidget::itemClicked);
}

void KQFieldListPopup::showValues(const KQPhoto *photo)
{
    for (int row = 0; row < m_list->count(); ++row) {
        // A row without a token gets an empty string, which also clears any value set before.
        const KQTokenPtr token = KQWildcardToken(row);
        m_list->item(row)->setData(ValueRole, token ? KQInfoStampValue(*token, photo, false) : QString());
    }
}

void KQFieldListPopup::popUp(QWidget *anchor)
{
    adjustSize();
    move(KQPopupPlacement::besideAnchor(anchor, size()));
    show();
    m_list->setFocus();
}
