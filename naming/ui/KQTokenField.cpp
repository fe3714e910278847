/*
 * Shows and edits a row-wrapped mix of characters, line breaks and token chips, either as a field
 * that is typed into or as a fixed palette that chips are dragged from. The model holds the atoms,
 * caret and selection; layOut turns them into one rectangle per atom plus one for the end, and
 * painting, hit tests and caret movement all read those rectangles. Keys, clipboard, input method
 * and drops change the model and then go through edited(), which lays out again and emits
 * piecesChanged. A dragged token travels between fields of the same process through one shared
 * record, which dragData must fill before the drop handlers can use it.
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
// Room on each side of a chip's name. layOut adds 2 more pixels, so a name 40 pixels wide gets a
// rectangle of 40 + 12 + 2 = 54.
constexpr int chipPadding = 6;
constexpr int rowSpacing = 2;

// The one holding list of drags and drops: the token dragged last, and the
// field and position it came from.
struct Held
{
    KQTokenPtr token;
    // Becomes null if the field is destroyed during the drag, so a later comparison with a live
    // field fails and the drop counts as a copy.
    QPointer<const KQTokenField> source;
    // Index of the atom in source at the time the drag began. The source may have changed since,
    // so dropEvent checks that the token still stands there.
    qsizetype position = -1;
};

// A function-local static, so all fields share one record. It is not cleared when a drag ends: it
// keeps the last token until the next dragData call.
Held &held()
{
    static Held h;
    return h;
}

} // namespace

// isEditable decides between field and palette: a palette takes no focus, no drops and no input
// method, but its chips can still be dragged and clicked.
KQTokenField::KQTokenField(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    setFocusPolicy(options.isEditable ? Qt::StrongFocus : Qt::NoFocus);
    setAcceptDrops(options.isEditable);
    setAttribute(Qt::WA_InputMethodEnabled, options.isEditable);
    setCursor(options.isEditable ? Qt::IBeamCursor : Qt::OpenHandCursor);
    m_model.setKeepsLineBreaks(options.keepsLineBreaks);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The height depends on how the atoms wrap, so layouts have to ask heightForWidth instead of
    // relying on sizeHint alone.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

KQTokenField::~KQTokenField() = default;

// Lays out again explicitly, because new pieces can have the same count and other widths, which
// the check in rects() would not notice. It does not emit piecesChanged here, unlike a change made
// by the user.
void KQTokenField::setPieces(const KQTokenPieces &pieces)
{
    m_model.setPieces(pieces);
    relayOut();
}

// The mime data carries just the name; the token itself goes into held(), replacing what an
// earlier drag left there. The caller owns the returned object until it hands it to a QDrag. A
// null token gives empty data, and the drop handlers then refuse it.
QMimeData *KQTokenField::dragData(const KQTokenPtr &token, const KQTokenField *source, qsizetype position)
{
    held() = {.token = token, .source = source, .position = position};
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(mimeType), token ? token->name().toUtf8() : QByteArray());
    // Dropped elsewhere, a token reads as its name.
    data->setText(token ? token->name() : QString());
    return data;
}

// Returns null when there is no token at position, when no offersMenu predicate is set or it
// declines the token, or when the token has no titles. Otherwise the menu is shown without waiting
// and returned, and the choice arrives later through the triggered signal.
QMenu *KQTokenField::openOptionMenu(qsizetype position)
{
    const KQTokenPtr token = m_model.tokenAt(position);
    if (!token || !m_options.offersMenu || !m_options.offersMenu(*token) || token->tokenMenu().isEmpty())
        return nullptr;
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList &titles = token->tokenMenu();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QAction *item = m_menu->addAction(titles[i]);
        // Captures the token and not its position, so the choice reaches the right token even if
        // atoms are inserted or removed while the menu is open.
        connect(item, &QAction::triggered, this, [this, token, i] {
            token->editCellAction(i);
            update();
            emit optionChosen(token);
        });
    }
    m_menu->popup(mapToGlobal(atomRect(position).bottomLeft()));
    return m_menu;
}

// Places atoms left to right and wraps at the right margin, returning size() + 1 rectangles; the
// last, of zero width, is the caret place at the end, so the list is never empty. With width 100
// the limit is 96: an atom 10 wide at x = 90 would reach 100 and moves to x = 4 on the next row.
// With a font height of 16 a row is 20 high, and rows start at y = 4, 26, 48.
QList<QRect> KQTokenField::layOut(int width) const
{
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height() + 4;
    // Keeps the limit right of the margin even for a width of 0, before the widget has a real
    // size.
    const int right = std::max(width - margin, margin + 1);
    QList<QRect> rects;
    rects.reserve(m_model.size() + 1);
    int x = margin, y = margin;
    bool afterBreak = false;
    for (qsizetype i = 0; i <= m_model.size(); ++i) {
        // Still tells about the previous atom here; it is set for the current one just below. A
        // break at the very end therefore puts the end caret on a new row.
        if (afterBreak) {
            x = margin;
            y += lineHeight + rowSpacing;
        }
        afterBreak = m_model.isLineBreak(i);
        if (i == m_model.size()) {
            rects.append(QRect(x, y, 0, lineHeight));
            break;
        }
        const KQTokenFieldModel::Atom &atom = m_model.atomAt(i);
        // A line break shows as a sliver where it stands, so that a selection shows it.
        const int w = afterBreak ? metrics.averageCharWidth() / 2
            : std::holds_alternative<QChar>(atom)
            ? metrics.horizontalAdvance(std::get<QChar>(atom))
            : metrics.horizontalAdvance(std::get<KQTokenPtr>(atom)->name()) + 2 * chipPadding + 2;
        // An atom already at the left margin stays there however wide it is, since wrapping it
        // would only leave an empty row. A line break never wraps, so its sliver stays at the end
        // of the row it closes.
        if (x + w > right && x > margin && !afterBreak) {
            x = margin;
            y += lineHeight + rowSpacing;
        }
        rects.append(QRect(x, y, w, lineHeight));
        x += w;
    }
    return rects;
}

// The end rectangle always lies on the lowest row. One row 20 high starting at y = 4 has its
// bottom at 23, which gives 23 + 1 + 4 = 28.
int KQTokenField::heightForWidth(int width) const
{
    return layOut(width).last().bottom() + 1 + margin;
}

QSize KQTokenField::sizeHint() const
{
    // A palette is as wide as its chips; a field that is typed into has room to grow.
    int content = margin;
    // Wide enough that practically nothing wraps except at line breaks; half the maximum leaves
    // room for adding to x without overflow.
    for (const QRect &r : layOut(std::numeric_limits<int>::max() / 2))
        content = std::max(content, r.right() + 1);
    // The right margin makes the hint fit exactly: content ending at 104 gives width 108, whose
    // limit is again 104, and layOut wraps only beyond the limit.
    content += margin;
    const int width = m_options.isEditable ? std::max(240, content) : content;
    return QSize(width, heightForWidth(width));
}

QSize KQTokenField::minimumSizeHint() const
{
    // The height follows the present width, so the layout cannot squeeze away wrapped rows; 60
    // stands in while the width is 0.
    return QSize(60, heightForWidth(width() > 0 ? width() : 60));
}

// Lays out lazily when the width or the atom count has changed. A change that keeps both needs
// relayOut(), as edited() and setPieces() do.
const QList<QRect> &KQTokenField::rects() const
{
    if (m_laidOutWidth != width() || m_rects.size() != m_model.size() + 1) {
        m_rects = layOut(width());
        m_laidOutWidth = width();
    }
    return m_rects;
}

void KQTokenField::relayOut()
{
    m_rects = layOut(width());
    m_laidOutWidth = width();
    updateGeometry();
    update();
}

// Another width can mean another number of rows. Asking for new geometry only when the height no
// longer fits stops the exchange with the layout once it has settled.
void KQTokenField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (height() != heightForWidth(width()))
        updateGeometry();
}

QRect KQTokenField::atomRect(qsizetype position) const
{
    return position >= 0 && position < m_model.size() ? rects()[position] : QRect();
}

qsizetype KQTokenField::atomAt(const QPoint &point) const
{
    for (qsizetype i = 0; i < m_model.size(); ++i) {
        if (rects()[i].contains(point))
            return i;
    }
    return -1;
}

// Position i is drawn at the left edge of atom i, so a position where a row wraps shows at the
// start of the lower row. Positions out of range are clamped to the ends.
QRect KQTokenField::caretRect(qsizetype position) const
{
    const QRect &r = rects()[std::clamp<qsizetype>(position, 0, m_model.size())];
    return QRect(r.left(), r.top(), 1, r.height());
}

qsizetype KQTokenField::caretAt(const QPoint &point) const
{
    // The first atom of point's row whose middle lies right of point, or the
    // row's line break; else the row's end.
    qsizetype best = m_model.size();
    for (qsizetype i = 0; i < m_model.size(); ++i) {
        const QRect &r = rects()[i];
        if (point.y() > r.bottom() + rowSpacing)
            continue;
        // The atoms have moved on to a row below the point, so the point's row ended just before
        // i. A point above the first row gives 0 in the same way.
        if (point.y() < r.top() - rowSpacing)
            return i;
        if (m_model.isLineBreak(i) || point.x() < r.center().x())
            return i;
        best = i + 1;
    }
    return best;
}

// Aims at the middle of the neighbouring row, at the caret's x. From a row spanning 4 to 23, down
// gives y = 23 + 2 + 10 = 35, the middle of the row from 26 to 45. Past the first or last row the
// caret goes to the very start or end.
qsizetype KQTokenField::caretOnLine(int direction) const
{
    const QRect here = caretRect(m_model.caret());
    const int y = direction < 0 ? here.top() - rowSpacing - here.height() / 2
                                : here.bottom() + rowSpacing + here.height() / 2;
    if (y < rects().first().top())
        return 0;
    if (y > rects().last().bottom())
        return m_model.size();
    return caretAt(QPoint(here.left(), y));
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
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QFontMetrics metrics = fontMetrics();
    for (qsizetype i = 0; i < m_model.size(); ++i) {
        const QRect r = rects()[i];
        const bool isSelected = m_model.isSelected(i);
        if (isSelected)
            painter.fillRect(r, colours.color(group, QPalette::Highlight));
        const KQTokenFieldModel::Atom &atom = m_model.atomAt(i);
        if (const auto *c = std::get_if<QChar>(&atom)) {
            // Its selection background is already painted above; there is no glyph to draw.
            if (m_model.isLineBreak(i))
                continue;
            painter.setPen(colours.color(group, isSelected ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QString(*c));
            continue;
        }
        const KQToken &token = *std::get<KQTokenPtr>(atom);
        const QRectF chip = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QColor(0x6f, 0x9b, 0xd8));
        painter.setBrush(isSelected ? QColor(0x9c, 0xbd, 0xf0) : QColor(0xdc, 0xe8, 0xfa));
        painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter.setPen(QColor(0x1d, 0x3d, 0x6b));
        painter.drawText(chip, Qt::AlignCenter, metrics.elidedText(token.name(), Qt::ElideRight, r.width()));
    }
    // While something is dragged over the field the drop position replaces the normal caret, and
    // it shows even without focus.
    const qsizetype caret = m_dropCaret >= 0 ? m_dropCaret : (hasFocus() ? m_model.caret() : -1);
    if (caret >= 0 && m_options.isEditable)
        painter.fillRect(caretRect(caret).adjusted(0, 2, 0, -2), colours.color(QPalette::Text));
}

// To be called after a change to the atoms. Moves of the caret or selection just repaint, since
// they change neither layout nor pieces.
void KQTokenField::edited()
{
    relayOut();
    emit piecesChanged();
}

void KQTokenField::cut()
{
    if (!m_options.isEditable || !m_model.hasSelection())
        return;
    // Must come before the removal, as copy() reads the selection.
    copy();
    if (m_model.removeSelection())
        edited();
}

void KQTokenField::copy() const
{
    if (m_model.hasSelection())
        QGuiApplication::clipboard()->setMimeData(KQTokenFieldModel::clipboardData(m_model.selectedPieces()));
}

void KQTokenField::paste()
{
    // edited() runs only if the model took something, so an unusable clipboard causes no change
    // signal.
    if (m_options.isEditable
        && m_model.insertPieces(KQTokenFieldModel::pastedPieces(QGuiApplication::clipboard()->mimeData())))
        edited();
}

void KQTokenField::selectAll()
{
    m_model.selectAll();
    update();
}

void KQTokenField::deleteForward()
{
    if (m_options.isEditable && m_model.deleteForward())
        edited();
}

void KQTokenField::moveCaret(qsizetype position, bool extend)
{
    m_model.setCaret(position, extend);
    update();
}

// Tells which keys the field wants for itself before shortcuts see them. It should stay in step
// with keyPressEvent: a key handled there but missing here can be taken by a menu shortcut first.
bool KQTokenField::editsWith(const QKeyEvent &event) const
{
    if (event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Copy)
        || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::SelectAll))
        return true;
    // Shift extends a selection or types a capital and the keypad flag just marks the key's
    // origin, so neither makes a key a foreign shortcut.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Home:
    case Qt::Key_End:
        return modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return m_options.keepsLineBreaks && modifiers == Qt::NoModifier;
    default:
        break;
    }
    const QString text = event.text();
    return modifiers == Qt::NoModifier && !text.isEmpty() && !text.front().isNonCharacter()
        && text.front().category() != QChar::Other_Control;
}

bool KQTokenField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && m_options.isEditable
        && editsWith(*static_cast<QKeyEvent *>(event))) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of triggering a matching shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Standard editing keys come first, then the navigation keys, then plain text. What the field does
// not use goes to QWidget, which ignores it so that the parent dialog gets it.
void KQTokenField::keyPressEvent(QKeyEvent *event)
{
    if (!m_options.isEditable) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Cut))
        return cut();
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::Paste))
        return paste();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool whole = event->modifiers() & Qt::ControlModifier;
    const qsizetype caret = m_model.caret();
    // An arrow without Shift first collapses a selection to its side.
    const bool collapses = m_model.hasSelection() && !extend;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (m_model.deleteBackward())
            edited();
        return;
    case Qt::Key_Delete:
        deleteForward();
        return;
    case Qt::Key_Left:
        // At the start this asks for -1, and the Right key at the end asks for size() + 1;
        // limiting the position is left to the model's setCaret.
        moveCaret(collapses ? m_model.selectionStart() : caret - 1, extend);
        return;
    case Qt::Key_Right:
        moveCaret(collapses ? m_model.selectionEnd() : caret + 1, extend);
        return;
    case Qt::Key_Up:
        moveCaret(caretOnLine(-1), extend);
        return;
    case Qt::Key_Down:
        moveCaret(caretOnLine(1), extend);
        return;
    case Qt::Key_Home:
        moveCaret(whole ? 0 : m_model.lineStart(caret), extend);
        return;
    case Qt::Key_End:
        moveCaret(whole ? m_model.size() : m_model.lineEnd(caret), extend);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_options.keepsLineBreaks && m_model.insertText(QString(KQTokenFieldModel::lineBreak))) {
            edited();
            return;
        }
        // Otherwise the dialog's default button.
        QWidget::keyPressEvent(event);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        // Focus changes and the dialog's buttons.
        QWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().category() != QChar::Other_Control && m_model.insertText(text))
        edited();
    else
        QWidget::keyPressEvent(event);
}

// Takes only committed text; a composition still in progress leaves the model unchanged.
void KQTokenField::inputMethodEvent(QInputMethodEvent *event)
{
    if (!m_options.isEditable || event->commitString().isEmpty())
        return;
    if (m_model.insertText(event->commitString()))
        edited();
}

// Decides what the following move and release mean. On a chip, m_pressedToken is set, and the
// press can become a drag or a click that opens the menu. Elsewhere, or with Shift, m_isSelecting
// is set and moving extends the selection. In an editable field just one of the two is active.
void KQTokenField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPoint = event->position().toPoint();
    const qsizetype atom = atomAt(m_pressPoint);
    m_pressedToken = m_model.tokenAt(atom) ? atom : -1;
    m_isSelecting = false;
    // A palette stops here with m_pressedToken set, which is all that dragging or clicking a chip
    // needs.
    if (!m_options.isEditable)
        return;
    setFocus(Qt::MouseFocusReason);
    if (m_pressedToken >= 0 && !(event->modifiers() & Qt::ShiftModifier)) {
        // A chip is selected whole.
        m_model.select(m_pressedToken, m_pressedToken + 1);
    } else {
        m_model.setCaret(caretAt(m_pressPoint), event->modifiers() & Qt::ShiftModifier);
        m_pressedToken = -1;
        m_isSelecting = true;
    }
    update();
}

void KQTokenField::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click selects the word (or chip) under the pointer.
    const qsizetype atom = atomAt(event->position().toPoint());
    if (!m_options.isEditable || event->button() != Qt::LeftButton || atom < 0) {
        // In a palette, or beside the atoms, the second press of a double click counts as a normal
        // one.
        mousePressEvent(event);
        return;
    }
    const auto isWordCharacter = [this](qsizetype position) {
        const auto *c = std::get_if<QChar>(&m_model.atomAt(position));
        return c && c->isLetterOrNumber();
    };
    // A chip or punctuation mark is selected alone. In "a-bc", a double click on c (3) moves start
    // to 2, where the dash stops it, and end to 4, so "bc" is selected.
    qsizetype start = atom, end = atom + 1;
    if (isWordCharacter(atom)) {
        while (start > 0 && isWordCharacter(start - 1))
            --start;
        while (end < m_model.size() && isWordCharacter(end))
            ++end;
    }
    m_model.select(start, end);
    // Without this the release that ends the double click would open the chip's menu.
    m_pressedToken = -1;
    m_isSelecting = false;
    update();
}

void KQTokenField::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (m_isSelecting) {
        moveCaret(caretAt(event->position().toPoint()), true);
        return;
    }
    // Movement below the platform's drag distance still counts as a click, so a slightly shaky
    // press opens the menu and does not start a drag.
    if (m_pressedToken < 0
        || (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const qsizetype position = m_pressedToken;
    // Cleared before exec, which runs its own event loop until the drop, so that neither a further
    // move nor a release acts on this press again.
    m_pressedToken = -1;
    const KQTokenPtr token = m_model.tokenAt(position);
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData(token, this, position));
    // Sized in device pixels and then given the ratio, so the picture stays sharp on high-density
    // screens.
    QPixmap picture(atomRect(position).size() * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(Qt::transparent);
    // Paints just the chip's region; leaving out the window background flag keeps the surroundings
    // transparent.
    render(&picture, {}, QRegion(atomRect(position)), RenderFlag::DrawChildren);
    drag->setPixmap(picture);
    // A palette offers only copying, so its chips stay where they are.
    drag->exec(m_options.isEditable ? Qt::MoveAction | Qt::CopyAction : Qt::CopyAction, Qt::CopyAction);
}

void KQTokenField::mouseReleaseEvent(QMouseEvent *event)
{
    m_isSelecting = false;
    // Resets the press whatever button was released. The menu opens only if the left button comes
    // up over the same chip that was pressed.
    const qsizetype pressed = std::exchange(m_pressedToken, -1);
    if (event->button() == Qt::LeftButton && pressed >= 0 && pressed == atomAt(event->position().toPoint()))
        openOptionMenu(pressed);
}

void KQTokenField::dragEnterEvent(QDragEnterEvent *event)
{
    // The format alone is not enough: another process could offer it, while the token itself is
    // found only in held().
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
    // paintEvent draws this position as the caret, so the user sees where the token will land.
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
    // A drop is not followed by a leave event, so the drop caret has to be cleared here as well.
    m_dropCaret = -1;
    const Held dragged = held();
    if (!m_options.isEditable || !event->mimeData()->hasFormat(QString::fromLatin1(mimeType))
        || !dragged.token) {
        event->ignore();
        update();
        return;
    }
    const qsizetype at = caretAt(event->position().toPoint());
    // Moves the atom only if this field started the drag and the same token still stands at the
    // remembered position; otherwise the token is inserted at the drop point as from any other
    // field.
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
