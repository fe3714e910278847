/*
 * Offers the zooms as a combo box and keeps display and choice apart. showZoom sets what the
 * closed box reads without sending signals, while a user's choice arrives through activated and
 * leaves as fitChosen or zoomChosen. The box does not apply a zoom itself.
 */
#include "app/KQZoomPopup.h"

#include "editor/KQPreviewGeometry.h"
#include "platform/KQLocalized.h"

#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

constexpr int effectiveItem = 0;
constexpr int fitItem = 1;

} // namespace

KQZoomPopup::KQZoomPopup(QWidget *parent)
    : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addItem(QString());
    addItem(KQLocalized::text("Fit"));
    insertSeparator(count());
    for (int percent : KQPreviewGeometry::zoomPercentages())
        addItem(QStringLiteral("%1%").arg(percent));
    auto *list = new QListView(this);
    setView(list);
    // Hidden in the opened list only: the item can still be the current one, and the closed box
    // then shows its text.
    list->setRowHidden(effectiveItem, true);
    if (auto *items = qobject_cast<QStandardItemModel *>(model()))
        items->item(fitItem)->setCheckable(true);
    showZoom(true, false, 0);
    connect(this, &QComboBox::activated, this, &KQZoomPopup::chosen);
}

void KQZoomPopup::showZoom(bool isFit, bool isPinched, double effectiveZoom)
{
    const QSignalBlocker quiet(this);
    setFitMarked(isFit);
    const QString title = KQPreviewGeometry::titleOfZoom(effectiveZoom);
    const int listed = findText(title);
    // A title that is not in the list gives -1 and falls through to the hidden item, as Fit and a
    // pinch do.
    if (!isFit && !isPinched && listed > fitItem) {
        setCurrentIndex(listed);
        return;
    }
    // A zoom of 0, as the constructor passes, has no percentage to show, so the text is "Fit".
    setItemText(effectiveItem, effectiveZoom > 0 ? title : KQLocalized::text("Fit"));
    setCurrentIndex(effectiveItem);
}

bool KQZoomPopup::isFitMarked() const
{
    return itemData(fitItem, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void KQZoomPopup::setFitMarked(bool marked)
{
    setItemData(fitItem, marked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void KQZoomPopup::chosen(int index)
{
    if (index == fitItem) {
        emit fitChosen();
        return;
    }
    // The zoom is read back from the item's title, so "50%" is sent as 0.5; a text that is no zoom
    // sends nothing.
    if (const std::optional<double> zoom = KQPreviewGeometry::zoomOfTitle(itemText(index));
        zoom && index > fitItem)
        emit zoomChosen(*zoom);
}
