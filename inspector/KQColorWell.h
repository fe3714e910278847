#pragma once

#include <QColor>
#include <QToolButton>

// A colour well: a swatch button that opens the colour dialog and tells the
// colour chosen. Setting the colour from a watermark tells nothing.
class KQColorWell : public QToolButton
{
    Q_OBJECT

public:
    // withAlpha: the dialog offers the colour's opacity too.
    explicit KQColorWell(bool withAlpha, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // What the dialog does when the user picks color: shows it and tells it.
    void chooseColor(const QColor &color);

signals:
    void colorChosen(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openDialog();

    bool m_withAlpha;
    QColor m_color = Qt::black;
};
