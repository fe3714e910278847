/*
 * Offers three exclusive buttons for a text's alignment and keeps them in step with the text
 * shown. A clicked button's id is its index into SegmentAlignment, and the chosen value reaches
 * the text through the base class's editText. In the other direction, showText checks the button
 * whose alignment matches the text's.
 */
#include "inspector/KQAlignmentSection.h"

#include "platform/KQLocalized.h"
#include "text/KQText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The segments in order and the alignment each stands for.
constexpr KQTextAlignment SegmentAlignment[3]
    = {KQTextAlignmentLeft, KQTextAlignmentCenter, KQTextAlignmentRight};

// Lines of alternating length, aligned as the segment aligns: what the
// segment does, in any theme.
QIcon alignmentIcon(int index, const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(color, 1.5));
    for (int line = 0; line < 4; ++line) {
        const int length = line % 2 == 0 ? 14 : 8;
        // Long lines start at 1 in all three icons; short ones start at 1, 4 or 7 for left, centre
        // and right, so only their position tells the icons apart.
        const int left = index == 0 ? 1 : index == 1 ? (16 - length) / 2 : 15 - length;
        // The four lines lie at 2.5, 6, 9.5 and 13.
        const double y = 2.5 + line * 3.5;
        painter.drawLine(QPointF(left, y), QPointF(left + length, y));
    }
    return QIcon(pixmap);
}

} // namespace

KQAlignmentSection::KQAlignmentSection(KQEditController *controller, QWidget *parent)
    : KQTextSection(controller, parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(KQLocalized::text("Alignment"), this));
    row->addStretch(1);
    auto *group = new QButtonGroup(this);
    static const char *const tips[3] = {"Align Left", "Align Center", "Align Right"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setToolTip(KQLocalized::text(tips[i]));
        button->setIcon(alignmentIcon(i, palette().color(QPalette::ButtonText)));
        button->setFixedWidth(30);
        group->addButton(button, i);
        row->addWidget(button);
        m_segments[i] = button;
    }
    // idClicked comes from clicks and not from setChecked, so checking a button in showText makes
    // no edit.
    connect(group, &QButtonGroup::idClicked, this, [this](int index) {
        const KQTextAlignment alignment = SegmentAlignment[index];
        // The alignment is set on the text and on its text storage; showText reads back the first.
        editText(KQLocalized::text("Change Alignment"), [alignment](KQText &text, const KQLayoutContext &) {
            text.setTextAlignment(alignment);
            text.textStorage().setAlignment(alignment);
        });
    });
}

void KQAlignmentSection::showText(const KQText &text)
{
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker blocker(m_segments[i]);
        m_segments[i]->setChecked(SegmentAlignment[i] == text.textAlignment());
    }
}
