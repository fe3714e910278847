#pragma once

#include <QFrame>

class QListWidget;

// The list of info stamp fields, a pop-up beside its button: choosing a row
// tells it and closes the list; a click elsewhere closes it too.
class KQFieldListPopup : public QFrame
{
    Q_OBJECT

public:
    explicit KQFieldListPopup(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // Opens the list beside anchor (on its left when the screen has no room on the right).
    void popUp(QWidget *anchor);

signals:
    void rowChosen(int row);

private:
    QListWidget *m_list;
};
