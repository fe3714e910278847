#pragma once

#include <QComboBox>

// The zoom pop-up under the preview: a hidden first item that carries the
// effective percentage, "Fit", a separator, then the fixed zooms of
// KQPreviewGeometry. With Fit (or after a pinch) the closed pop-up shows the
// effective percentage; "Fit" keeps its check mark while Fit is on.
class KQZoomPopup : public QComboBox
{
    Q_OBJECT

public:
    explicit KQZoomPopup(QWidget *parent = nullptr);

    // Fit on: the pop-up reads the effective zoom, "Fit" is checked.
    // Fit off: a zoom chosen from the list is selected by its title, a
    // pinched one shows on the hidden item; "Fit" is unchecked.
    void showZoom(bool isFit, bool isPinched, double effectiveZoom);
    bool isFitMarked() const;

signals:
    // The user chose an item: Fit, or a zoom of the list (1.0 = 100 %).
    void fitChosen();
    void zoomChosen(double zoom);

private:
    void setFitMarked(bool marked);
    void chosen(int index);

    bool m_isShowing = false;
};
