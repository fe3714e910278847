#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A text field with a stepper beside it. Typed text is handed on as typed,
// for the owner to correct; the stepper and the arrow keys step the value
// shown by one.
class KQNumberField : public QWidget
{
    Q_OBJECT

public:
    explicit KQNumberField(QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    int value() const;
    // Shows value, unless the field shows it already (the caret stays).
    void setValue(int value);
    void setText(const QString &text);

signals:
    void textEdited(const QString &text);
    // The stepper or an arrow key asks for value.
    void stepped(int value);
    void editingFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
};
