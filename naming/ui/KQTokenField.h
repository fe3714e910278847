#pragma once

#include "naming/ui/KQTokenFieldModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;
class QMimeData;

// Text in which tokens stand as rounded chips showing their name: the rename
// pattern and its palettes of the output sheet, and the text with info stamp
// fields of the inspector. It edits as a text field does: a selection by
// keyboard and mouse, and Cut, Copy, Paste, Delete and Select All of it. A
// chip counts as one character; a click on it selects it and opens its option
// menu where the field offers one; it can be dragged within the field, or from
// another field (a palette) into it. A drop or paste inserts the very tokens
// that were dragged or copied, not copies, so a token dropped twice is one
// object in two places and shares its option. A field that keeps line breaks
// takes Return as one and shows each as a new line. The field grows in height
// to show all its pieces. While it has the focus, the window's shortcuts for
// the keys it edits with are its own.
class KQTokenField : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool isEditable = true; // false: a palette, whose tokens are only dragged out
        // Which tokens open their option menu on a click; empty: none.
        std::function<bool(const KQToken &)> offersMenu = {};
        bool keepsLineBreaks = false; // true: Return starts a new line
    };

    // The drag format of a token between and within fields.
    static constexpr char mimeType[] = "application/x-ovelin-token";

    explicit KQTokenField(const Options &options, QWidget *parent = nullptr);
    ~KQTokenField() override;

    void setPieces(const KQTokenPieces &pieces);
    KQTokenPieces pieces() const { return m_model.pieces(); }
    const KQTokenFieldModel &model() const { return m_model; }

    // What a drag of token carries: the token goes into the one holding list
    // that a drop reads. From a field, position is where the token stands there
    // (so that a drop into the same field moves it).
    static QMimeData *dragData(
        const KQTokenPtr &token, const KQTokenField *source = nullptr, qsizetype position = -1);

    // Opens the option menu of the token at position (without waiting), when
    // the field offers one for it; the menu shown, or null.
    QMenu *openOptionMenu(qsizetype position);
    // The atom under point, or -1.
    qsizetype atomAt(const QPoint &point) const;
    // Where an atom stands in the widget.
    QRect atomRect(qsizetype position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

public slots:
    void cut();
    void copy() const;
    void paste();
    void selectAll();
    // Removes the selection, or else the atom behind the caret.
    void deleteForward();

signals:
    // The user changed the pieces (typing, deleting, a drop).
    void piecesChanged();
    // An option was chosen from a token's menu.
    void optionChosen(const KQTokenPtr &token);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // The rectangles of every atom laid out for width, wrapping at its edge
    // and after each line break, and last the empty one of the end.
    QList<QRect> layOut(int width) const;
    // Whether the key is one the field edits with, so that it wins over a shortcut.
    bool editsWith(const QKeyEvent &event) const;
    // The caret one line above (-1) or below (1) the caret.
    qsizetype caretOnLine(int direction) const;
    void moveCaret(qsizetype position, bool extend);
    // The caret position nearest to point (0 … size()).
    qsizetype caretAt(const QPoint &point) const;
    QRect caretRect(qsizetype position) const;
    // The atoms' rectangles at the current width (laid out again when it changed).
    const QList<QRect> &rects() const;
    void relayOut();
    void edited();

    Options m_options;
    KQTokenFieldModel m_model;
    mutable QList<QRect> m_rects;
    mutable int m_laidOutWidth = -1;
    QPointer<QMenu> m_menu;
    QPoint m_pressPoint;
    qsizetype m_pressedToken = -1;
    bool m_isSelecting = false; // a press in the text: moving extends the selection
    qsizetype m_dropCaret = -1;
};
