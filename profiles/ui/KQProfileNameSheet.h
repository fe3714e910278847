#pragma once

#include <QDialog>

class QLineEdit;

// A small sheet that asks for a profile name: a prompt, the name field, OK
// and Cancel. OK closes it only when confirmName() agrees; otherwise it
// stays open with the name typed. The save and rename sheets are two of them.
class KQProfileNameSheet : public QDialog
{
    Q_OBJECT

public:
    QLineEdit *nameField() const { return m_name; }
    QString name() const;
    // OK pressed.
    void confirm();

protected:
    KQProfileNameSheet(const QString &title, const QString &prompt, const QString &okTitle, QWidget *parent);
    // Whether the sheet may close with name; shows what stops it.
    virtual bool confirmName(const QString &name) = 0;

private:
    QLineEdit *m_name;
};
