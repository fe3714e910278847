#pragma once

#include <QFrame>

class KQPhoto;
class QListWidget;

// The list of info stamp fields, a pop-up beside its button: choosing a row
// tells it and closes the list; a click elsewhere closes it too. Each row
// shows the field's name and, beside it, the value it takes on a photo.
class KQFieldListPopup : public QFrame
{
    Q_OBJECT

public:
    // The item data role holding a row's value on the photo shown.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit KQFieldListPopup(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // Fills in each row's value on photo (none for a null photo, a
    // character row or a field the photo has no value for).
    void showValues(const KQPhoto *photo);
    // Opens the list beside anchor (on its left when the screen has no room on the right).
    void popUp(QWidget *anchor);

signals:
    void rowChosen(int row);

private:
    QListWidget *m_list;
};
