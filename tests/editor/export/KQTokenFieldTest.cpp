/*
 * Drives the token field as a user does, with keys, mouse clicks, drops and the clipboard, and
 * reads the outcome from its pieces and its model. Events go straight to the widget, and places in
 * it are found through atomRect, so the tests do not depend on font sizes. Tokens are shared
 * objects: the tests compare pointers to see that pasting and dropping pass on the same token.
 * Fields set up without editing stand for palettes, which must refuse input.
 */
#include "naming/ui/KQTokenField.h"

#include "SpelledPieces.h"
#include "naming/KQDateCreatedToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An editable field that starts with one name token and has the caret behind it. The test keeps
// its own pointer to the token, to compare it with what the field holds later.
struct Field
{
    KQTokenField field {{.isEditable = true, .offersMenu = [](const KQToken &) { return true; }}};
    KQTokenPtr name = KQNameToken::createNameToken();

    Field()
    {
        field.resize(400, 40);
        field.setPieces({name});
        field.show();
        field.setFocus();
    }
};

// A drop of data at point onto field, as the platform delivers one.
bool drop(KQTokenField &field, QMimeData *data, QPoint point, Qt::DropAction action = Qt::CopyAction)
{
    // The three events follow in the platform's order. A widget that refuses the enter gets no
    // move and no drop from Qt either, so the helper stops there with false.
    QDragEnterEvent enter(point, action, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, action, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &move);
    QDropEvent dropped(point, action, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &dropped);
    return dropped.isAccepted();
}

} // namespace

TEST(TokenField, typingAndDeletingTreatAChipAsOneCharacter)
{
    Field f;
    int changes = 0;
    QObject::connect(&f.field, &KQTokenField::piecesChanged, [&] { ++changes; });
    QTest::keyClicks(&f.field, "_x");
    EXPECT_EQ(spelled(f.field.pieces()), "{Name}_x");
    // Control characters never make a token, nor any text.
    QTest::keyClick(&f.field, Qt::Key_Tab);
    // The row has three atoms and the caret is at 3; two steps left bring it to 1, right behind
    // the chip.
    QTest::keyClick(&f.field, Qt::Key_Left);
    QTest::keyClick(&f.field, Qt::Key_Left);
    QTest::keyClick(&f.field, Qt::Key_Backspace); // the chip, whole
    EXPECT_EQ(spelled(f.field.pieces()), "_x");
    // The caret is at 0 now, so this must change nothing and emit nothing, while the Delete after
    // it takes the underscore.
    QTest::keyClick(&f.field, Qt::Key_Backspace); // nothing before the caret
    QTest::keyClick(&f.field, Qt::Key_Delete);
    EXPECT_EQ(spelled(f.field.pieces()), "x");
    EXPECT_EQ(changes, 4); // two letters, the chip, the underscore
}

TEST(TokenField, aClickOnAChipOpensItsOptionsAndChoosingOneChangesTheToken)
{
    Field f;
    KQTokenPtr chosen;
    QObject::connect(&f.field, &KQTokenField::optionChosen, [&](const KQTokenPtr &token) { chosen = token; });
    QTest::mouseClick(&f.field, Qt::LeftButton, {}, f.field.atomRect(0).center());
    // The menu is found as a child of the field, so the field has to be its parent.
    auto *menu = f.field.findChild<QMenu *>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions().at(2)->trigger(); // "UPPERCASE"
    // The test's own pointer shows the new spelling, so the choice changed the shared token and
    // not a copy of it.
    EXPECT_EQ(f.name->showName(), "NAME");
    EXPECT_EQ(chosen, f.name);

    // A palette offers no menu, and cannot be typed into.
    KQTokenField palette({.isEditable = false, .offersMenu = {}});
    palette.setPieces({KQNumberToken::createNumberToken()});
    palette.resize(100, 30);
    palette.show();
    EXPECT_EQ(palette.openOptionMenu(0), nullptr);
    QTest::keyClicks(&palette, "a");
    EXPECT_EQ(spelled(palette.pieces()), "{Number}");
}

TEST(TokenField, aTokenDroppedTwiceIsOneObjectInTwoPlaces)
{
    Field f;
    KQTokenPtr number = KQNumberToken::createNumberToken();
    // Near the right edge of the 400 pixel wide field and behind the last chip, so each drop is
    // added at the end.
    const QPoint end(390, 20);
    ASSERT_TRUE(drop(f.field, KQTokenField::dragData(number), end));
    ASSERT_TRUE(drop(f.field, KQTokenField::dragData(number), end));
    const KQTokenPieces pieces = f.field.pieces();
    ASSERT_EQ(spelled(pieces), "{Name}{Number}{Number}");
    // Both places hold one token, so an option chosen on either chip applies to both.
    EXPECT_EQ(std::get<KQTokenPtr>(pieces[1]), std::get<KQTokenPtr>(pieces[2]));

    // Plain text and drops onto a palette are refused.
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(drop(f.field, &text, end));
    KQTokenField palette({.isEditable = false, .offersMenu = {}});
    EXPECT_FALSE(drop(palette, KQTokenField::dragData(number), QPoint(5, 5)));
}

TEST(TokenField, aSelectionOfTokensAndTextIsCutAndPastedWholeAsTheSameTokens)
{
    Field f;
    KQTokenPtr number = KQNumberToken::createNumberToken();
    f.field.setPieces({QStringLiteral("a"), f.name, QStringLiteral("-"), number, QStringLiteral("z")});
    // The caret starts at 5, behind the last of five atoms. This step takes it to 4, and the three
    // with Shift extend the selection down to 1.
    QTest::keyClick(&f.field, Qt::Key_Left); // before the "z"
    QTest::keyClick(&f.field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&f.field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&f.field, Qt::Key_Left, Qt::ShiftModifier); // {Name}-{Number}, each chip one step
    ASSERT_EQ(spelled(f.field.model().selectedPieces()), "{Name}-{Number}");
    QTest::keyClick(&f.field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(spelled(f.field.pieces()), "az");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Name-Number"); // other programs read the names

    // Pasted twice, into this field and into another one: the same token objects every time.
    QTest::keyClick(&f.field, Qt::Key_V, Qt::ControlModifier);
    // The first paste leaves the caret behind what it inserted, so the second one follows it,
    // still before the "z".
    QTest::keyClick(&f.field, Qt::Key_V, Qt::ControlModifier);
    const KQTokenPieces pieces = f.field.pieces();
    ASSERT_EQ(spelled(pieces), "a{Name}-{Number}{Name}-{Number}z");
    EXPECT_EQ(std::get<KQTokenPtr>(pieces[1]), f.name);
    EXPECT_EQ(std::get<KQTokenPtr>(pieces[3]), number);
    // Pieces 1 to 3 come from the first paste and 4 to 6 from the second, so this is the name
    // token pasted again.
    EXPECT_EQ(std::get<KQTokenPtr>(pieces[4]), f.name);
    KQTokenField other({.isEditable = true, .offersMenu = {}});
    other.show();
    other.setFocus();
    QTest::keyClick(&other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spelled(other.pieces()), "{Name}-{Number}");

    // Once another program owns the clipboard, a paste takes its text without its control characters.
    QGuiApplication::clipboard()->setText("b\tc\nd");
    // Selects everything first, so the paste replaces the two tokens instead of adding to them.
    QTest::keyClick(&other, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&other, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spelled(other.pieces()), "bcd");
}

TEST(TokenField, keysAndTheMouseSelectAndWhatIsTypedReplacesTheSelection)
{
    Field f;
    QTest::keyClicks(&f.field, "Your text");
    // A click on a chip selects it whole; Delete removes it.
    QTest::mouseClick(&f.field, Qt::LeftButton, {}, f.field.atomRect(0).center());
    // The click that selects the chip also opens its menu, which is closed before the keys go to
    // the field.
    if (QWidget *menu = f.field.findChild<QMenu *>())
        menu->close();
    EXPECT_EQ(spelled(f.field.model().selectedPieces()), "{Name}");
    QTest::keyClick(&f.field, Qt::Key_Delete);
    ASSERT_EQ(spelled(f.field.pieces()), "Your text");

    // A drag across letters selects them.
    const QPoint from = f.field.atomRect(0).topLeft() + QPoint(1, 4);
    const QPoint to = f.field.atomRect(3).topRight() + QPoint(0, 4);
    QTest::mousePress(&f.field, Qt::LeftButton, {}, from);
    // The event names the left button as held, though no button changed, which is what makes it a
    // drag rather than a plain move.
    QMouseEvent move(
        QEvent::MouseMove, to, f.field.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.field, &move);
    QTest::mouseRelease(&f.field, Qt::LeftButton, {}, to);
    EXPECT_EQ(spelled(f.field.model().selectedPieces()), "Your");

    // Shift+End, then an arrow collapses to the selection's side.
    QTest::keyClick(&f.field, Qt::Key_Home);
    QTest::keyClick(&f.field, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(spelled(f.field.model().selectedPieces()), "Your text");
    // With a selection, Left does not step: it drops the selection and puts the caret at its left
    // end, here 0.
    QTest::keyClick(&f.field, Qt::Key_Left);
    EXPECT_FALSE(f.field.model().hasSelection());
    EXPECT_EQ(f.field.model().caret(), 0);

    // Select All and typing replace everything in one go.
    QTest::keyClick(&f.field, Qt::Key_A, Qt::ControlModifier);
    // The "H" replaces the selection, and the "i" finds none left and goes in behind it.
    QTest::keyClicks(&f.field, "Hi");
    EXPECT_EQ(spelled(f.field.pieces()), "Hi");
}

TEST(TokenField, onlyAFieldThatKeepsLineBreaksTakesReturnAndShowsThemAsNewLines)
{
    KQTokenField text({.isEditable = true, .offersMenu = {}, .keepsLineBreaks = true});
    text.resize(300, 80);
    text.setPieces({QStringLiteral("a\nb")});
    text.show();
    text.setFocus();
    // An empty field without line breaks gives the height of one line to compare with.
    const int oneLine = KQTokenField({.isEditable = true, .offersMenu = {}}).heightForWidth(300);
    EXPECT_GT(text.heightForWidth(300), oneLine);
    // Atom 1 is the break itself, so atom 2 is the "b", which must start a new line at the same
    // left edge as the "a".
    EXPECT_GT(text.atomRect(2).top(), text.atomRect(0).bottom());
    EXPECT_EQ(text.atomRect(2).left(), text.atomRect(0).left());

    // Up goes to the line above, Return starts a new one there.
    QTest::keyClick(&text, Qt::Key_Up);
    // From behind the "b" the caret goes to the same column of the first line: behind the "a",
    // before the break.
    EXPECT_EQ(text.model().caret(), 1);
    QTest::keyClick(&text, Qt::Key_Return);
    // The result is a single piece, so typed text joins the text around it instead of splitting
    // it.
    EXPECT_EQ(text.pieces(), KQTokenPieces({QStringLiteral("a\n\nb")}));
    // The caret was on the new empty line at 2; Down takes it to 3, the start of the last line,
    // and Shift+End covers the "b".
    QTest::keyClick(&text, Qt::Key_Down);
    QTest::keyClick(&text, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(spelled(text.model().selectedPieces()), "b");

    // The rename pattern has no line breaks: Return is the dialog's.
    Field pattern;
    QTest::keyClick(&pattern.field, Qt::Key_Return);
    EXPECT_EQ(spelled(pattern.field.pieces()), "{Name}");
}

TEST(TokenField, itsEditingKeysWinOverTheWindowsShortcutsButOthersDoNot)
{
    QWidget window;
    auto *field = new KQTokenField({.isEditable = true, .offersMenu = {}}, &window);
    int deleted = 0, created = 0;
    auto *remove = new QAction(&window);
    // Qt offers a key to the focused widget before matching shortcuts. The field has to claim
    // Delete at that point, or this action would run and the letter would stay.
    remove->setShortcut(QKeySequence::Delete);
    QObject::connect(remove, &QAction::triggered, [&] { ++deleted; });
    auto *newText = new QAction(&window);
    newText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    QObject::connect(newText, &QAction::triggered, [&] { ++created; });
    window.addActions({remove, newText});
    window.show();
    field->setPieces({QStringLiteral("ab")});
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window) || field->hasFocus());
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier);
    // Delete went to the field and took the "a", while Ctrl+T, which it does not use for editing,
    // went on to the window's action.
    EXPECT_EQ(spelled(field->pieces()), "b");
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(created, 1);
}

TEST(TokenField, aChipDraggedWithinTheFieldMovesInsteadOfCopying)
{
    Field f;
    QTest::keyClicks(&f.field, "ab");
    ASSERT_EQ(spelled(f.field.pieces()), "{Name}ab");
    // The chip at 0 dropped behind the last letter.
    const QRect last = f.field.atomRect(2);
    // The drag data names the source field and the chip's position there, and with the move action
    // that chip is taken out. Data made from a token alone, as in the drop test above, adds
    // another place for it.
    ASSERT_TRUE(drop(f.field, KQTokenField::dragData(f.name, &f.field, 0),
        QPoint(last.right() + 2, last.center().y()), Qt::MoveAction));
    EXPECT_EQ(spelled(f.field.pieces()), "ab{Name}");
}

TEST(TokenField, growsInHeightToShowEveryChip)
{
    KQTokenField field({.isEditable = true, .offersMenu = {}});
    KQTokenPieces many;
    for (int i = 0; i < 12; ++i)
        many << KQTokenPiece(KQDateCreatedToken::createDateCreatedToken());
    field.setPieces(many);
    // The height at 4000 pixels serves as that of one row; at 200 pixels the twelve chips must
    // take more than twice as much.
    const int oneRow = field.heightForWidth(4000);
    EXPECT_GT(field.heightForWidth(200), 2 * oneRow);
    // The field is not shown in this test, so the places of the chips have to follow from its size
    // alone.
    field.resize(200, field.heightForWidth(200));
    // Every chip lies inside the field.
    for (qsizetype i = 0; i < 12; ++i)
        EXPECT_TRUE(field.rect().contains(field.atomRect(i))) << i;
}
