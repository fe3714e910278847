/*
 * A button that paints its colour over a plain tool button and asks for another when clicked. The
 * dialog's answer goes through chooseColor, which shows it with setColor and then emits
 * colorChosen. Calling setColor alone stays silent, so code that displays a value can use it
 * without starting an edit.
 */
#include "inspector/KQColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

KQColorWell::KQColorWell(bool withAlpha, QWidget *parent)
    : QToolButton(parent)
    , m_withAlpha(withAlpha)
{
    setFixedSize(44, 22);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, &KQColorWell::openDialog);
}

void KQColorWell::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void KQColorWell::chooseColor(const QColor &color)
{
    // A cancelled dialog returns an invalid colour; dropping it here keeps the old colour and
    // sends no signal.
    if (!color.isValid())
        return;
    setColor(color);
    emit colorChosen(color);
}

void KQColorWell::openDialog()
{
    QColorDialog::ColorDialogOptions options;
    if (m_withAlpha)
        options |= QColorDialog::ShowAlphaChannel;
    chooseColor(QColorDialog::getColor(m_color, this, toolTip(), options));
}

void KQColorWell::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = {};
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    // A checkerboard under a colour that is not opaque shows how much it lets through.
    if (m_color.alpha() < 255) {
        painter.fillRect(swatch, Qt::white);
        const int cell = 4;
        for (int y = swatch.top(); y < swatch.bottom(); y += cell) {
            // Odd rows of cells start one cell further in: with 4-pixel cells the rows begin 0, 4
            // and 0 pixels from the swatch's left edge.
            for (int x = swatch.left() + ((y - swatch.top()) / cell % 2) * cell; x < swatch.right();
                 x += 2 * cell)
                painter.fillRect(QRect(x, y, cell, cell).intersected(swatch), Qt::lightGray);
        }
    }
    painter.fillRect(swatch, m_color);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
