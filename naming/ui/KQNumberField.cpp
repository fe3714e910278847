/*
 * Joins a line edit and two arrow buttons into one fixed-size widget and turns their input into
 * signals. A step never changes the text here: stepped() carries the wanted number, and the field
 * shows it once the owner answers with setValue(). Typed text is passed on in textEdited(), and
 * the event filter on the line edit adds the arrow keys and the end of editing.
 */
#include "naming/ui/KQNumberField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

KQNumberField::KQNumberField(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Room for five digits, plus 16 pixels for the line edit's frame and inner margins.
    m_edit->setFixedWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_edit->setAlignment(Qt::AlignRight);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit);
    auto *stepper = new QVBoxLayout;
    stepper->setSpacing(0);
    for (QToolButton *button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        // A button held down goes on sending clicked(), so stepped() comes repeatedly; each one
        // reads the value anew.
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        stepper->addWidget(button);
    }
    row->addLayout(stepper);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // QLineEdit sends textEdited() for the user's changes only, so an owner that answers with
    // setText() does not call itself again.
    connect(m_edit, &QLineEdit::textEdited, this, &KQNumberField::textEdited);
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(value() + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(value() - 1); });
}

int KQNumberField::value() const
{
    // Empty text, or text that is no int, reads as 0: stepping up from an empty field asks for 1.
    return m_edit->text().toInt();
}

void KQNumberField::setValue(int value)
{
    setText(QString::number(value));
}

void KQNumberField::setText(const QString &text)
{
    // QLineEdit::setText() would put the caret at the end, even with the same text.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

bool KQNumberField::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the field ends its editing whether or not the text was set in between
    // (QLineEdit tells only of unchanged edits).
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        emit editingFinished();
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is reported but not consumed; it still reaches the line edit through the base
        // class's answer below.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            emit editingFinished();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            emit stepped(value() + (key == Qt::Key_Up ? 1 : -1));
            // The step is the whole effect of the key, so the line edit does not see it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
