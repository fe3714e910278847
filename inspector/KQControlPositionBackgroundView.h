#pragma once

#include <QWidget>

// The position pad's square: a light field, a thick border and dashed
// lines through its middle. The circle's view lies over it.
class KQControlPositionBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit KQControlPositionBackgroundView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
