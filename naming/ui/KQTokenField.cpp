/*
 * Lays out characters and token chips in rows, paints them, and turns keys, mouse, input method
 * and drags into changes of m_model, which holds the atoms and the caret. Changes by the user go
 * through edited(), which lays out again and emits piecesChanged(); setPieces() lays out without
 * the signal, and a caret move just repaints. Drag and copy put the token object into held(),
 * which drop and paste read; the mime data carries only its name and the format. A press on a chip
 * is noted first: moving on starts a drag, releasing on it opens its menu.
 */
#include "naming/ui/KQTokenField.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace {

constexpr int margin = 4;
constexpr int chipPadding = 6;
constexpr int rowSpacing = 2;

// The one holding list of drags and drops: the token dragged last, and the
// field and position it came from.
struct Held
{
    KQTokenPtr token;
    // Becomes null when the source field is destroyed, so a later drop cannot mistake another
    // field for it.
    QPointer<const KQTokenField> source;
    qsizetype position = -1;
};

Held &held()
{
    static Held h;
    return h;
}

} // namespace

KQTokenField::KQTokenField(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    // A palette takes no focus, no drops and no input method; its tokens can still be pressed and
    // dragged out.
    setFocusPolicy(options.isEditable ? Qt::StrongFocus : Qt::NoFocus);
    setAcceptDrops(options.isEditable);
    setAttribute(Qt::WA_InputMethodEnabled, options.isEditable);
    setCursor(options.isEditable ? Qt::IBeamCursor : Qt::OpenHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets a parent layout ask heightForWidth(), so the field gets taller when its atoms wrap into
    // more rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

KQTokenField::~KQTokenField() = default;

void KQTokenField::setPieces(const KQTokenPieces &pieces)
{
    m_model.setPieces(pieces);
    // The cached rectangles belong to the old atoms, and rects() notices only a new width, so they
    // must be renewed here.
    relayOut();
}

QMimeData *KQTokenField::dragData(const KQTokenPtr &token, const KQTokenField *source, qsizetype position)
{
    // Replaces what was held before. A copy gives no source and no position, so its token is
    // inserted and never taken for a move.
    held() = {.token = token, .source = source, .position = position};
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(mimeType), token ? token->name().toUtf8() : QByteArray());
    // Dropped elsewhere, a token reads as its name.
    data->setText(token ? token->name() : QString());
    return data;
}

QMenu *KQTokenField::openOptionMenu(qsizetype position)
{
    // Null for a character or a position out of range, which then opens no menu.
    const KQTokenPtr token = m_model.tokenAt(position);
    if (!token || !m_options.offersMenu || !m_options.offersMenu(*token) || token->tokenMenu().isEmpty())
        return nullptr;
    // At most one menu exists for each field. m_menu is a QPointer, so it is already null if the
    // earlier menu was closed and deleted itself.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList &titles = token->tokenMenu();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QAction *item = m_menu->addAction(titles[i]);
        // Holds the token rather than its position, so the choice still reaches the right token if
        // the pieces change while the menu is open.
        connect(item, &QAction::triggered, this, [this, token, i] {
            token->editCellAction(i);
            update();
            emit optionChosen(token);
        });
    }
    m_menu->popup(mapToGlobal(atomRect(position).bottomLeft()));
    return m_menu;
}

QList<QRect> KQTokenField::layOut(int width) const
{
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height() + 4;
    // Stays right of the margin even for a width of 0, before the widget has a real size.
    const int right = std::max(width - margin, margin + 1);
    QList<QRect> rects;
    rects.reserve(m_model.size());
    int x = margin, y = margin;
    for (qsizetype i = 0; i < m_model.size(); ++i) {
        const KQTokenFieldModel::Atom &atom = m_model.atomAt(i);
        // A character takes just its advance; a chip adds its padding on both sides and 2 pixels
        // for the outline.
        const int w = std::holds_alternative<QChar>(atom)
            ? metrics.horizontalAdvance(std::get<QChar>(atom))
            : metrics.horizontalAdvance(std::get<KQTokenPtr>(atom)->name()) + 2 * chipPadding + 2;
        // Wraps only when something stands in the row already. At width 100 the edge is 96: an
        // atom 30 wide at x 70 goes to the next row, while one 200 wide at x 4 stays and runs over
        // the edge, as a new row would not help.
        if (x + w > right && x > margin) {
            x = margin;
            y += lineHeight + rowSpacing;
        }
        rects.append(QRect(x, y, w, lineHeight));
        x += w;
    }
    return rects;
}

int KQTokenField::heightForWidth(int width) const
{
    const QList<QRect> rects = layOut(width);
    const int lineHeight = fontMetrics().height() + 4;
    // QRect::bottom() is the last pixel inside, hence the + 1. With a line height of 20, one row
    // covers 4 to 23 and gives 28, the same as an empty field; two rows give 50.
    return (rects.isEmpty() ? margin + lineHeight : rects.last().bottom() + 1) + margin;
}

QSize KQTokenField::sizeHint() const
{
    // A palette is as wide as its chips; a field that is typed into has room to grow.
    const QList<QRect> oneRow = layOut(std::numeric_limits<int>::max() / 2);
    // The layout above is for half the largest int, wide enough for a single row while x + w stays
    // within int.
    const int content = (oneRow.isEmpty() ? margin : oneRow.last().right() + 1) + margin;
    const int width = m_options.isEditable ? std::max(240, content) : content;
    return QSize(width, heightForWidth(width));
}

QSize KQTokenField::minimumSizeHint() const
{
    // The height follows the present width, so a narrow field keeps room for its wrapped rows; 60
    // stands in until there is a width.
    return QSize(60, heightForWidth(width() > 0 ? width() : 60));
}

const QList<QRect> &KQTokenField::rects() const
{
    // Only the width is compared. Whoever changes the atoms must call relayOut(), or painting and
    // hit testing go on with old rectangles.
    if (m_laidOutWidth != width()) {
        m_rects = layOut(width());
        m_laidOutWidth = width();
    }
    return m_rects;
}

void KQTokenField::relayOut()
{
    m_rects = layOut(width());
    m_laidOutWidth = width();
    // The number of rows may have changed, so the parent layout has to ask for the height again.
    updateGeometry();
    update();
}

void KQTokenField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Asks for a new height only when the present one does not fit the new width, which keeps
    // resizing from setting off layout passes without need.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

QRect KQTokenField::atomRect(qsizetype position) const
{
    // An empty rectangle for a position out of range.
    return position >= 0 && position < rects().size() ? rects()[position] : QRect();
}

qsizetype KQTokenField::atomAt(const QPoint &point) const
{
    for (qsizetype i = 0; i < rects().size(); ++i) {
        if (rects()[i].contains(point))
            return i;
    }
    return -1;
}

QRect KQTokenField::caretRect(qsizetype position) const
{
    const int lineHeight = fontMetrics().height() + 4;
    if (rects().isEmpty())
        return QRect(margin, margin, 1, lineHeight);
    // Behind the last atom there is no rectangle to stand at, so the caret takes the right edge of
    // the last one.
    if (position >= rects().size())
        return QRect(rects().last().right() + 1, rects().last().top(), 1, lineHeight);
    return QRect(rects()[position].left(), rects()[position].top(), 1, lineHeight);
}

qsizetype KQTokenField::caretAt(const QPoint &point) const
{
    // The first atom of point's row whose middle lies right of point; else the row's end.
    qsizetype best = rects().size();
    for (qsizetype i = 0; i < rects().size(); ++i) {
        const QRect &r = rects()[i];
        // The row ends above point, so its atoms are passed over; half of the search is done by
        // these skips.
        if (point.y() > r.bottom() + rowSpacing)
            continue;
        // point was right of the previous row's last middle, or above the first row. The index of
        // this atom is also the position behind the atom before it.
        if (point.y() < r.top() - rowSpacing)
            return i;
        if (point.x() < r.center().x())
            return i;
        // point lies right of this atom's middle: the caret goes behind it unless a later atom
        // decides otherwise. For a character from x 10 to 19, x 12 gives the position before it
        // and x 17 the one behind.
        best = i + 1;
    }
    return best;
}

void KQTokenField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    if (m_options.isEditable) {
        painter.setPen(hasFocus() ? colours.color(QPalette::Highlight) : colours.color(QPalette::Mid));
        painter.setBrush(colours.color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    const QFontMetrics metrics = fontMetrics();
    for (qsizetype i = 0; i < m_model.size() && i < rects().size(); ++i) {
        const QRect r = rects()[i];
        const KQTokenFieldModel::Atom &atom = m_model.atomAt(i);
        if (const auto *c = std::get_if<QChar>(&atom)) {
            painter.setPen(colours.color(QPalette::Text));
            painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QString(*c));
            continue;
        }
        const KQToken &token = *std::get<KQTokenPtr>(atom);
        const QRectF chip = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QColor(0x6f, 0x9b, 0xd8));
        painter.setBrush(QColor(0xdc, 0xe8, 0xfa));
        painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter.setPen(QColor(0x1d, 0x3d, 0x6b));
        painter.drawText(chip, Qt::AlignCenter, metrics.elidedText(token.name(), Qt::ElideRight, r.width()));
    }
    // During a drag the place of the drop is shown instead of the model's caret, with or without
    // focus; -1 means no caret at all.
    const qsizetype caret = m_dropCaret >= 0 ? m_dropCaret : (hasFocus() ? m_model.caret() : -1);
    if (caret >= 0 && m_options.isEditable)
        painter.fillRect(caretRect(caret).adjusted(0, 2, 0, -2), colours.color(QPalette::Text));
}

void KQTokenField::edited()
{
    relayOut();
    emit piecesChanged();
}

void KQTokenField::keyPressEvent(QKeyEvent *event)
{
    if (!m_options.isEditable) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        // The chip before the caret (a click on a chip puts the caret behind it).
        const qsizetype before = m_model.caret() - 1;
        // With a character or nothing before the caret, copy and cut do nothing and leave the
        // clipboard as it is.
        if (const KQTokenPtr token = m_model.tokenAt(before)) {
            QGuiApplication::clipboard()->setMimeData(dragData(token));
            // deleteBackward() removes the atom at caret - 1, the very one just copied.
            if (event->matches(QKeySequence::Cut) && m_model.deleteBackward())
                edited();
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        const QMimeData *pasted = QGuiApplication::clipboard()->mimeData();
        const qsizetype before = m_model.size();
        // The token object is preferred; without one held, the text is inserted as plain
        // characters.
        if (pasted && pasted->hasFormat(QString::fromLatin1(mimeType)) && held().token)
            m_model.insertToken(held().token);
        else if (pasted)
            m_model.insertText(pasted->text());
        // Text made up of control characters alone inserts nothing, so it must not be reported as
        // a change.
        if (m_model.size() != before)
            edited();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (m_model.deleteBackward())
            edited();
        return;
    case Qt::Key_Delete:
        if (m_model.deleteForward())
            edited();
        return;
    case Qt::Key_Left:
        // setCaret() clamps, so the arrows need no check at either end.
        m_model.setCaret(m_model.caret() - 1);
        update();
        return;
    case Qt::Key_Right:
        m_model.setCaret(m_model.caret() + 1);
        update();
        return;
    case Qt::Key_Home:
        m_model.setCaret(0);
        update();
        return;
    case Qt::Key_End:
        m_model.setCaret(m_model.size());
        update();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Focus changes and the dialog's default buttons.
        QWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString text = event->text();
    const qsizetype before = m_model.size();
    m_model.insertText(text);
    // Keys without text and shortcuts that give control characters leave the size as it was and go
    // on to the parent.
    if (m_model.size() != before)
        edited();
    else
        QWidget::keyPressEvent(event);
}

void KQTokenField::inputMethodEvent(QInputMethodEvent *event)
{
    // Text still being composed is not shown; only what the input method commits becomes atoms.
    if (!m_options.isEditable || event->commitString().isEmpty())
        return;
    m_model.insertText(event->commitString());
    edited();
}

void KQTokenField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPoint = event->position().toPoint();
    const qsizetype atom = atomAt(m_pressPoint);
    // Remembers the chip for a later move or release; -1 when a character or empty space was
    // pressed.
    m_pressedToken = m_model.tokenAt(atom) ? atom : -1;
    if (m_options.isEditable) {
        setFocus(Qt::MouseFocusReason);
        // Behind a pressed chip, so that copy and cut, which take the atom before the caret, act
        // on it.
        m_model.setCaret(m_pressedToken >= 0 ? m_pressedToken + 1 : caretAt(m_pressPoint));
        update();
    }
}

void KQTokenField::mouseMoveEvent(QMouseEvent *event)
{
    // Small movements of the hand stay a click until the platform's drag distance is reached.
    if (m_pressedToken < 0 || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const qsizetype position = m_pressedToken;
    // Cleared before the drag runs, so that a release afterwards does not open the option menu as
    // well.
    m_pressedToken = -1;
    const KQTokenPtr token = m_model.tokenAt(position);
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData(token, this, position));
    // Sized in device pixels and then told the ratio, so the picture stays sharp on a scaled
    // screen.
    QPixmap picture(atomRect(position).size() * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(Qt::transparent);
    render(&picture, {}, QRegion(atomRect(position)), RenderFlag::DrawChildren);
    drag->setPixmap(picture);
    // The result is not used: a move within the field is done by dropEvent(), and a drop elsewhere
    // leaves the token here.
    drag->exec(m_options.isEditable ? Qt::MoveAction | Qt::CopyAction : Qt::CopyAction, Qt::CopyAction);
}

void KQTokenField::mouseReleaseEvent(QMouseEvent *event)
{
    // The menu opens on release, since at the press it is not yet known whether a drag follows.
    // The release must be over the same atom.
    const qsizetype pressed = std::exchange(m_pressedToken, -1);
    if (event->button() == Qt::LeftButton && pressed >= 0 && pressed == atomAt(event->position().toPoint()))
        openOptionMenu(pressed);
}

void KQTokenField::dragEnterEvent(QDragEnterEvent *event)
{
    // The format alone is not enough: the token comes from held(), so there must be one in it.
    if (m_options.isEditable && event->mimeData()->hasFormat(QString::fromLatin1(mimeType)) && held().token) {
        event->setDropAction(held().source == this ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KQTokenField::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(mimeType)) || !held().token) {
        event->ignore();
        return;
    }
    // Only marks the place for painting; the model's caret stays until the drop.
    m_dropCaret = caretAt(event->position().toPoint());
    event->setDropAction(held().source == this ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    update();
}

void KQTokenField::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropCaret = -1;
    update();
}

void KQTokenField::dropEvent(QDropEvent *event)
{
    m_dropCaret = -1;
    // A copy, so the checks and the insertion below work on the same token and position
    // throughout.
    const Held dragged = held();
    if (!m_options.isEditable || !event->mimeData()->hasFormat(QString::fromLatin1(mimeType))
        || !dragged.token) {
        event->ignore();
        update();
        return;
    }
    const qsizetype at = caretAt(event->position().toPoint());
    // The position dates from the start of the drag. If the token no longer stands there, the drop
    // inserts it instead of moving some other atom.
    if (dragged.source == this && m_model.tokenAt(dragged.position) == dragged.token) {
        m_model.moveAtom(dragged.position, at);
        event->setDropAction(Qt::MoveAction);
    } else {
        m_model.setCaret(at);
        m_model.insertToken(dragged.token);
        event->setDropAction(Qt::CopyAction);
    }
    event->accept();
    // The move is done here: the source must not remove anything.
    if (dragged.source == this)
        event->setDropAction(Qt::CopyAction);
    setFocus(Qt::OtherFocusReason);
    edited();
}
