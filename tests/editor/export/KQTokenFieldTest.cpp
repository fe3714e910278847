/*
 * Tests the field that mixes typed text with token chips, without any window around it. Keys,
 * clicks and hand-made drag events go in, and the resulting pieces are compared as one line of
 * text in which tokens stand in braces. Several tests also compare token pointers, because a token
 * that is copied or dropped again must stay the same object. Field supplies an editable field
 * holding one name token, and drop() plays a whole drag sequence.
 */
#include "naming/ui/KQTokenField.h"

#include "naming/KQDateCreatedToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The pieces as a readable line: tokens in braces, by their name.
QString spelled(const KQTokenPieces &pieces)
{
    QString text;
    for (const KQTokenPiece &piece : pieces) {
        // A piece is either a shared token or a plain string, so whatever is not a token must be a
        // QString.
        if (const auto *token = std::get_if<KQTokenPtr>(&piece))
            text += '{' + (*token)->name() + '}';
        else
            text += std::get<QString>(piece);
    }
    return text;
}

// An editable field of 400 by 40 that starts as "{Name}". The test keeps its own pointer to that
// token and can check changes made through the field on the very same object.
struct Field
{
    // Allows a menu for each token, unlike the fields built with an empty offersMenu.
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
    QDragEnterEvent enter(point, action, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &enter);
    // Stops where a real drag would: a target that refuses the enter event gets neither move nor
    // drop, and the refusal is the result.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, action, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &move);
    QDropEvent dropped(point, action, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &dropped);
    return dropped.isAccepted();
}

} // namespace

// The caret moves over a chip, and Backspace removes it, in one step, just as with a letter.
TEST(TokenField, typingAndDeletingTreatAChipAsOneCharacter)
{
    Field f;
    int changes = 0;
    QObject::connect(&f.field, &KQTokenField::piecesChanged, [&] { ++changes; });
    QTest::keyClicks(&f.field, "_x");
    EXPECT_EQ(spelled(f.field.pieces()), "{Name}_x");
    // Control characters never make a token, nor any text.
    QTest::keyClick(&f.field, Qt::Key_Tab);
    // Two steps left from the end of "{Name}_x" pass the x and the underscore, which puts the
    // caret right behind the chip.
    QTest::keyClick(&f.field, Qt::Key_Left);
    QTest::keyClick(&f.field, Qt::Key_Left);
    QTest::keyClick(&f.field, Qt::Key_Backspace); // the chip, whole
    EXPECT_EQ(spelled(f.field.pieces()), "_x");
    QTest::keyClick(&f.field, Qt::Key_Backspace); // nothing before the caret
    QTest::keyClick(&f.field, Qt::Key_Delete);
    EXPECT_EQ(spelled(f.field.pieces()), "x");
    // The Tab and the Backspace at the start changed nothing and so must not be counted.
    EXPECT_EQ(changes, 4); // two letters, the chip, the underscore
}

TEST(TokenField, aClickOnAChipOpensItsOptionsAndChoosingOneChangesTheToken)
{
    Field f;
    KQTokenPtr chosen;
    QObject::connect(&f.field, &KQTokenField::optionChosen, [&](const KQTokenPtr &token) { chosen = token; });
    // Position 0 is the name chip; clicking its centre must create the menu as a child of the
    // field, where the next line finds it.
    QTest::mouseClick(&f.field, Qt::LeftButton, {}, f.field.atomRect(0).center());
    auto *menu = f.field.findChild<QMenu *>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions().at(2)->trigger(); // "UPPERCASE"
    EXPECT_EQ(f.name->showName(), "NAME");
    // Compares pointers: the signal carries the field's own token, not a copy.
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
    // Close to the right edge and half way down, behind the chips, so each drop appends.
    const QPoint end(390, 20);
    ASSERT_TRUE(drop(f.field, KQTokenField::dragData(number), end));
    ASSERT_TRUE(drop(f.field, KQTokenField::dragData(number), end));
    const KQTokenPieces pieces = f.field.pieces();
    ASSERT_EQ(spelled(pieces), "{Name}{Number}{Number}");
    // Equal pointers, so an option changed at one place also holds for the other.
    EXPECT_EQ(std::get<KQTokenPtr>(pieces[1]), std::get<KQTokenPtr>(pieces[2]));

    // Plain text and drops onto a palette are refused.
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(drop(f.field, &text, end));
    KQTokenField palette({.isEditable = false, .offersMenu = {}});
    // The token was accepted by the editable field above; here it is refused because the field is
    // not editable.
    EXPECT_FALSE(drop(palette, KQTokenField::dragData(number), QPoint(5, 5)));
}

TEST(TokenField, aCopiedChipPastesAsTheSameTokenAndPastedTextLosesItsControlCharacters)
{
    Field f;
    QTest::keyClick(&f.field, Qt::Key_End);
    // Nothing was selected: with the caret at the end of a field holding just the chip, Ctrl+C
    // takes that chip.
    QTest::keyClick(&f.field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&f.field, Qt::Key_V, Qt::ControlModifier);
    KQTokenPieces pieces = f.field.pieces();
    ASSERT_EQ(spelled(pieces), "{Name}{Name}");
    EXPECT_EQ(std::get<KQTokenPtr>(pieces[0]), std::get<KQTokenPtr>(pieces[1]));
    // The tab and the newline are dropped, and "abc" arrives as one run of text.
    QGuiApplication::clipboard()->setText("a\tb\nc");
    QTest::keyClick(&f.field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spelled(f.field.pieces()), "{Name}{Name}abc");
}

// The drag data names the field itself and position 0 as its source, so the move can take the chip
// away from its old place.
TEST(TokenField, aChipDraggedWithinTheFieldMovesInsteadOfCopying)
{
    Field f;
    QTest::keyClicks(&f.field, "ab");
    ASSERT_EQ(spelled(f.field.pieces()), "{Name}ab");
    // The chip at 0 dropped behind the last letter.
    const QRect last = f.field.atomRect(2);
    // Positions count the chip as 0, a as 1 and b as 2, so a point two pixels right of position 2
    // is the end of the text.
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
    // At a width of 4000 the twelve chips are taken to fit in one row, which gives the unit for
    // the comparison at 200.
    const int oneRow = field.heightForWidth(4000);
    EXPECT_GT(field.heightForWidth(200), 2 * oneRow);
    field.resize(200, field.heightForWidth(200));
    // Every chip lies inside the field.
    for (qsizetype i = 0; i < 12; ++i)
        EXPECT_TRUE(field.rect().contains(field.atomRect(i))) << i;
}
