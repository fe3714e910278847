/*
 * Exercises the editing model behind the token field without a widget. Text and tokens lie in one
 * row of atoms, a letter or a token counting as one, and caret, selection and line limits are
 * positions between those atoms. The tests set pieces, edit them and compare the result spelled
 * out as a line. The clipboard functions are static and share the pieces of the last copy, which
 * is why the order of the copies matters.
 */
#include "naming/ui/KQTokenFieldModel.h"

#include "SpelledPieces.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"

#include <QMimeData>

#include <gtest/gtest.h>
#include <memory>

TEST(TokenFieldModel, editsReplaceTheSelectionAndATokenIsOneAtom)
{
    KQTokenFieldModel model;
    const KQTokenPtr name = KQNameToken::createNameToken();
    model.setPieces({QStringLiteral("ab"), name, QStringLiteral("cd")});
    ASSERT_EQ(model.size(), 5);
    // Anchor 4 and caret 1 cover atoms 1 to 3: the "b", the token and the "c".
    model.select(4, 1); // a selection may run backwards
    EXPECT_EQ(spelled(model.selectedPieces()), "b{Name}c");
    EXPECT_TRUE(model.insertText(QStringLiteral("X")));
    EXPECT_EQ(spelled(model.pieces()), "aXd");
    // The selection began at 1 and one letter went in, so the caret stands at 2, behind the "X".
    EXPECT_EQ(model.caret(), 2);
    EXPECT_FALSE(model.hasSelection());

    // Backspace and Delete take the selection only, or else one atom.
    model.setPieces({QStringLiteral("ab"), name, QStringLiteral("cd")});
    // Positions 2 and 3 enclose the token alone.
    model.select(2, 3);
    EXPECT_TRUE(model.deleteBackward());
    EXPECT_EQ(spelled(model.pieces()), "abcd");
    model.setCaret(4);
    // At either end there is nothing to take, and the result false says that no piece changed.
    EXPECT_FALSE(model.deleteForward());
    model.setCaret(0);
    EXPECT_FALSE(model.deleteBackward());
    model.setCaret(2, true); // extends from the anchor at 0
    EXPECT_EQ(spelled(model.selectedPieces()), "ab");
    model.selectAll();
    EXPECT_TRUE(model.removeSelection());
    EXPECT_EQ(model.size(), 0);
    EXPECT_FALSE(model.insertText(QStringLiteral("\t"))); // nothing that is kept
}

TEST(TokenFieldModel, lineBreaksAreKeptAsOneKindOnlyWhereTheFieldKeepsThem)
{
    struct Case
    {
        bool keeps;
        const char16_t *typed;
        const char16_t *kept;
    };
    const Case cases[] = {
        {false, u"a\nb\r\nc\u2028d\te", u"abcde"},
        {true, u"a\nb\r\nc\u2028d\u2029e\rf\tg", u"a\nb\nc\nd\ne\nfg"},
    };
    for (const Case &c : cases) {
        KQTokenFieldModel model;
        model.setKeepsLineBreaks(c.keeps);
        model.insertText(QString::fromUtf16(c.typed));
        EXPECT_EQ(spelled(model.pieces()), QString::fromUtf16(c.kept)) << c.keeps;
    }
    KQTokenFieldModel model;
    model.setPieces({QStringLiteral("ab\ncd\n")});
    // The breaks are atoms 2 and 5. Position 4 is in the line from 3 to 5, its end lying before
    // the break, and position 6 is the empty line after the last break.
    EXPECT_EQ(model.lineStart(4), 3);
    EXPECT_EQ(model.lineEnd(4), 5);
    EXPECT_EQ(model.lineStart(6), 6);
    EXPECT_EQ(model.lineEnd(0), 2);
}

TEST(TokenFieldModel, theClipboardFormGivesBackTheSameTokensOnlyWhileItIsTheLastCopy)
{
    const KQTokenPtr name = KQNameToken::createNameToken();
    const KQTokenPtr number = KQNumberToken::createNumberToken();
    const KQTokenPieces copied {name, QStringLiteral(" - "), number};
    std::unique_ptr<QMimeData> first(KQTokenFieldModel::clipboardData(copied));
    EXPECT_EQ(first->text(), "Name - Number");
    const KQTokenPieces pasted = KQTokenFieldModel::pastedPieces(first.get());
    ASSERT_EQ(pasted.size(), 3);
    // Compares pointers: the paste gives back the copied token itself, not an equal one.
    EXPECT_EQ(std::get<KQTokenPtr>(pasted[0]), name);
    EXPECT_EQ(std::get<KQTokenPtr>(pasted[2]), number);

    // A later copy replaces the held pieces: the old data reads as its text.
    std::unique_ptr<QMimeData> second(KQTokenFieldModel::clipboardData({QStringLiteral("x")}));
    EXPECT_EQ(std::get<QString>(KQTokenFieldModel::pastedPieces(first.get()).value(0)), "Name - Number");
    QMimeData foreign;
    foreign.setText(QStringLiteral("plain"));
    EXPECT_EQ(spelled(KQTokenFieldModel::pastedPieces(&foreign)), "plain");
    EXPECT_TRUE(KQTokenFieldModel::pastedPieces(nullptr).isEmpty());
}
