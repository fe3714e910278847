/*
 * Keeps a list widget in step with the process-wide watermark list, row i standing for watermark
 * i, and turns clicks on it into edits. Edits go out through the edit controller and its history;
 * changes come back as notifications, and the observer set up in the constructor picks the
 * cheapest refresh that covers them. Refreshes touch rows under m_isSyncing and a signal blocker,
 * so they are not mistaken for the user's choice. m_angleGesture is 0 between angle edits and
 * otherwise holds the id shared by the steps of the current one.
 */
#include "editor/layers/KQLayerList.h"

#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "editor/KQEditController.h"
#include "editor/KQOverlaysView.h"
#include "editor/KQPreview.h"
#include "editor/KQTrackerView.h"
#include "editor/layers/KQLayerOrder.h"
#include "editor/layers/KQLayerToggles.h"
#include "editor/layers/KQPictureTile.h"
#include "editor/operations/KQChangeValue.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQPlaceOverlays.h"
#include "inspector/KQAngleControl.h"
#include "inspector/KQFieldValues.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "text/KQText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int RowHeight = 50;
constexpr int IconSide = 36;

// A letter on a rounded square: the icon of a kind that has no picture of its own.
QIcon letterIcon(const QString &letter, const QColor &colour)
{
    QPixmap pixmap(IconSide, IconSide);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the rounded
    // square then show the row behind.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The inset of 2 on each side leaves a 32-pixel square in the 36-pixel icon, and the letter is
    // 18 pixels high.
    painter.drawRoundedRect(QRectF(2, 2, IconSide - 4, IconSide - 4), 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(IconSide / 2);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

// Pictures and groups are told apart by type, pattern texts by their flag, so whatever is left
// gets the "T". A picture that cannot be loaded still gets an icon, the "?".
QIcon iconOf(const KQOverlay &overlay)
{
    if (const auto *picture = dynamic_cast<const KQImage *>(&overlay)) {
        const QImage image = KQImage::pictureWithPath(picture->imagePath());
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(KQPictureTile::icon(image, IconSide)));
        return letterIcon(QStringLiteral("?"), QColor(140, 140, 140));
    }
    if (dynamic_cast<const KQGroup *>(&overlay))
        return letterIcon(QStringLiteral("G"), QColor(1, 145, 225));
    if (overlay.isRepeatedPatternText())
        return letterIcon(QStringLiteral("#"), QColor(90, 110, 140));
    return letterIcon(QStringLiteral("T"), QColor(60, 60, 60));
}

} // namespace

// edit must not be null: the connections use it, and the reload at the end already reads its
// selection.
KQLayerList::KQLayerList(KQEditController *edit, QWidget *parent)
    : QWidget(parent)
    , m_edit(edit)
    , m_rows(new QListWidget(this))
    , m_up(new QPushButton(KQLocalized::text("Up"), this))
    , m_down(new QPushButton(KQLocalized::text("Down"), this))
    , m_delete(new QPushButton(KQLocalized::text("Delete"), this))
    , m_angle(new KQAngleControl(this))
{
    setObjectName(QStringLiteral("layerList"));
    m_rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_rows->setIconSize(QSize(IconSide, IconSide));
    m_rows->setUniformItemSizes(true);
    // The view does not take ownership of a delegate; m_rows as its parent is what deletes it.
    m_rows->setItemDelegate(new KQLayerToggles(m_rows));
    // Mouse events reach the viewport and key presses the list itself, so the filter is installed
    // on both.
    m_rows->viewport()->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addStretch();
    buttons->addWidget(m_delete);
    auto *angle = new QHBoxLayout;
    angle->addWidget(new QLabel(KQLocalized::text("Angle"), this));
    angle->addWidget(m_angle, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(m_rows, 1);
    column->addLayout(buttons);
    column->addLayout(angle);

    m_rows->installEventFilter(this);
    connect(m_rows, &QListWidget::itemSelectionChanged, this, &KQLayerList::rowsSelected);
    // These three go straight to the controller; the rows follow when the resulting change is
    // announced.
    connect(m_up, &QPushButton::clicked, m_edit, &KQEditController::bringForward);
    connect(m_down, &QPushButton::clicked, m_edit, &KQEditController::sendBackward);
    connect(m_delete, &QPushButton::clicked, m_edit, &KQEditController::deleteSelection);
    connect(m_angle, &KQAngleControl::angleEdited, this, &KQLayerList::angleChosen);
    // One slider drag, or one run of typing and stepping, is one undo step.
    connect(m_angle->slider(), &QSlider::sliderPressed, this, [this] { m_angleGesture = 0; });
    // Clearing the id at release as well as at press keeps a later wheel or keyboard step from
    // joining the finished drag.
    connect(m_angle->slider(), &QSlider::sliderReleased, this, [this] { m_angleGesture = 0; });
    connect(m_angle->field(), &QSpinBox::editingFinished, this, [this] { m_angleGesture = 0; });

    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.addObserver(KQNotification::OverlaysChanged, this, [this](const QVariant &object) {
        // Our own change, or one step of a drag (the list follows at its end).
        const KQOverlaysChange change = KQOverlaysChange::of(object);
        // The count is compared as well as the kinds, because every other refresh relies on rows
        // and watermarks matching by index.
        if (change.sender == this || change.isDragStep)
            return;
        // New rows for new watermarks, order or names; the rows kept for a
        // new selection; the angle shown for a placement; nothing for a look.
        if (change.touches(KQOverlaysChange::Order | KQOverlaysChange::Content)
            || m_rows->count() != KQOverlayManager::overlayManager().overlayCount())
            reload();
        else if (change.touches(KQOverlaysChange::Selection))
            selectRows();
        else if (change.touches(KQOverlaysChange::Placement))
            updateControls();
    });
    center.addObserver(KQNotification::TextDidProcessEditing, this,
        [this](const QVariant &text) { renameRow(text.value<KQOverlayPtr>()); });
    center.addObserver(
        KQNotification::UpdateOverlayListViewUI, this, [this](const QVariant &) { updateControls(); });
    // Fills the rows for watermarks that existed before the observers were registered.
    reload();
}

bool KQLayerList::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a row's toggle flips it and leaves the selection alone.
    const QEvent::Type type = event->type();
    // Release and double-click over a toggle are swallowed along with the press, otherwise the
    // list would handle part of the click and could change the selection. Only a left press flips,
    // so a double-click, which arrives as press, release, double-click, release, flips once.
    if (watched == m_rows->viewport()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_rows->indexAt(mouse->position().toPoint());
        const auto toggle = index.isValid()
            ? KQLayerToggles::toggleAt(m_rows->visualRect(index), mouse->position().toPoint())
            : std::nullopt;
        if (toggle) {
            if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                flip(index.row(), *toggle);
            return true;
        }
    }
    if (watched == m_rows && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            // Nothing is deleted here: the key is announced with this list as the object, and
            // returning true keeps the list widget from handling it too.
            KQNotificationCenter::defaultCenter().post(KQNotification::HoverTableViewDeleteKeyDown,
                QVariant::fromValue(static_cast<QObject *>(this)));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString KQLayerList::titleOf(const KQOverlay &overlay)
{
    // U+FFFC is the character that stands for an embedded object in rich text and has no readable
    // form. simplified() then folds line breaks and runs of spaces, so "Line one", a break and "
    // two" become "Line one two". A text holding nothing else gives an empty title.
    if (const auto *text = dynamic_cast<const KQText *>(&overlay))
        return text->textStorage().string().remove(QChar(0xFFFC)).simplified();
    if (const auto *picture = dynamic_cast<const KQImage *>(&overlay))
        return picture->displayName();
    if (dynamic_cast<const KQGroup *>(&overlay))
        return KQLocalized::text("GroupName");
    return KQLocalized::text("Watermark");
}

// Rebuilds every row from the watermark list and takes the selection from the controller, not from
// the old rows, which may no longer match. It also ends the current angle gesture.
void KQLayerList::reload()
{
    const QList<KQOverlayPtr> list = KQOverlayManager::overlayManager().overlays();
    const QList<KQOverlayPtr> selection = m_edit->selection();
    m_isSyncing = true;
    {
        const QSignalBlocker blocker(m_rows);
        m_rows->clear();
        for (const KQOverlayPtr &overlay : list) {
            // Passing m_rows inserts the item at once, which setSelected below depends on: an item
            // outside a list has no selection state.
            auto *row = new QListWidgetItem(iconOf(*overlay), titleOf(*overlay), m_rows);
            // Every row has the same height, as setUniformItemSizes promised the view.
            row->setSizeHint(QSize(0, RowHeight));
            row->setSelected(selection.contains(overlay));
            row->setData(KQLayerToggles::HiddenRole, overlay->isHidden());
            row->setData(KQLayerToggles::LockedRole, overlay->isLocked());
        }
    }
    m_isSyncing = false;
    m_angleGesture = 0;
    updateControls();
}

// A null or unknown watermark gives row −1 and falls back to a full reload. The usual path changes
// one text and leaves the selection, the icons and the angle gesture alone.
void KQLayerList::renameRow(const KQOverlayPtr &overlay)
{
    // Only the title changed; rows out of step with the list are rebuilt.
    const QList<KQOverlayPtr> list = KQOverlayManager::overlayManager().overlays();
    const qsizetype row = overlay ? list.indexOf(overlay) : -1;
    if (row < 0 || m_rows->count() != list.size()) {
        reload();
        return;
    }
    const QSignalBlocker blocker(m_rows);
    m_rows->item(int(row))->setText(titleOf(*overlay));
}

// The rows of selection selected and no other, without telling anyone.
void KQLayerList::markSelectedRows(const QList<KQOverlayPtr> &selection)
{
    const QList<KQOverlayPtr> list = KQOverlayManager::overlayManager().overlays();
    m_isSyncing = true;
    {
        const QSignalBlocker blocker(m_rows);
        // Bounded by both counts, since this can run while rows and watermarks differ in number.
        for (int row = 0; row < m_rows->count() && row < list.size(); ++row)
            m_rows->item(row)->setSelected(selection.contains(list.at(row)));
    }
    m_isSyncing = false;
}

// Keeps the row items and changes only their selected state. The angle gesture ends because a
// further angle edit would apply to other watermarks.
void KQLayerList::selectRows()
{
    markSelectedRows(m_edit->selection());
    m_angleGesture = 0;
    updateControls();
}

// Leaves m_angleGesture alone, so a placement announced in the middle of an angle edit does not
// split its undo step. With several watermarks selected the angle shown is the first one's; with
// none the control is disabled and keeps its last value.
void KQLayerList::updateControls()
{
    const QList<KQOverlayPtr> list = KQOverlayManager::overlayManager().overlays();
    const QList<KQOverlayPtr> selection = m_edit->selection();
    const bool hasSelection = !selection.isEmpty();
    m_delete->setEnabled(hasSelection);
    m_angle->setEnabled(hasSelection);
    m_up->setEnabled(KQLayerOrder::canMoveUp(list, selection));
    m_down->setEnabled(KQLayerOrder::canMoveDown(list, selection));
    if (hasSelection)
        m_angle->showAngle(selection.first()->angle());
}

// The result is in list order, not in the order the rows were clicked.
QList<KQOverlayPtr> KQLayerList::selectedInList() const
{
    const QList<KQOverlayPtr> list = KQOverlayManager::overlayManager().overlays();
    QList<KQOverlayPtr> selected;
    for (int row = 0; row < m_rows->count() && row < list.size(); ++row) {
        if (m_rows->item(row)->isSelected())
            selected << list.at(row);
    }
    return selected;
}

// Selecting a text, a pattern text and a picture leaves two, and the pattern's row is unmarked.
// Two pattern texts alone leave an empty selection, because both drop out.
void KQLayerList::rowsSelected()
{
    if (m_isSyncing)
        return;
    QList<KQOverlayPtr> selection = selectedInList();
    // A pattern text is selected only alone: among others its row drops out.
    if (selection.size() > 1) {
        const qsizetype before = selection.size();
        selection.removeIf([](const KQOverlayPtr &overlay) { return overlay->isRepeatedPatternText(); });
        if (selection.size() != before)
            markSelectedRows(selection);
    }
    m_angleGesture = 0;
    // With this list as the sender the observer skips the change as its own, so the controls are
    // updated directly afterwards.
    m_edit->select(selection, this);
    updateControls();
}

QSlider *KQLayerList::angleSlider() const
{
    return m_angle->slider();
}

QSpinBox *KQLayerList::angleField() const
{
    return m_angle->field();
}

// A row past the end of the list yields a null watermark and nothing happens. The step is named
// after the state being left: a hidden watermark gives "Show Watermark", with before true and the
// new value false. Order is among the kinds because the observer does not rebuild rows for Look
// alone.
void KQLayerList::flip(int row, KQLayerToggles::Toggle toggle)
{
    const KQOverlayPtr overlay = KQOverlayManager::overlayManager().overlays().value(row);
    if (!overlay)
        return;
    const bool isVisibility = toggle == KQLayerToggles::Visibility;
    const bool before = isVisibility ? overlay->isHidden() : overlay->isLocked();
    const QString name = KQLocalized::text(isVisibility ? (before ? "Show Watermark" : "Hide Watermark")
                                                        : (before ? "Unlock Watermark" : "Lock Watermark"));
    // The rows show the flags, so they are rebuilt with the canvas.
    m_edit->history().push(new KQChangeValue<bool>(
        m_edit->layout(), name, {overlay}, before, !before,
        [overlay, isVisibility](const bool &value) {
            if (isVisibility)
                overlay->setHidden(value);
            else
                overlay->setLocked(value);
        },
        0, KQOverlaysChange::Look | KQOverlaysChange::Order));
}

// The first change of a run takes a new gesture id and the following ones reuse it: dragging
// through 10, 11 and 12 degrees pushes three operations with one id. The whole selection is passed
// with one target angle, converted to radians.
void KQLayerList::angleChosen(int degrees)
{
    if (m_isSyncing)
        return;
    const QList<KQOverlayPtr> selection = m_edit->selection();
    if (selection.isEmpty())
        return;
    if (m_angleGesture == 0)
        m_angleGesture = m_edit->history().newGestureId();
    m_edit->history().push(KQPlaceOverlays::turn(
        m_edit->layout(), selection, KQFieldValues::radiansOf(degrees), m_angleGesture));
    m_edit->select(selection, this);
}
