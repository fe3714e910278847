#pragma once

#include <QWidget>

class QLabel;

// What covers the window while there are no photos: it says how to add some.
class KQStartView : public QWidget
{
    Q_OBJECT

public:
    explicit KQStartView(QWidget *parent = nullptr);
};
