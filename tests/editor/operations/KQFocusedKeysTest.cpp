// Which control a key goes to: for each control a user puts the focus in,
// and each editing key, what must happen in the real main window.
#include "../EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "editor/KQEditController.h"
#include "editor/KQOverlayClipboard.h"
#include "editor/KQPreview.h"
#include "editor/layers/KQLayerList.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/strip/KQPhotoStrip.h"
#include "inspector/KQOverlaysViewController.h"
#include "inspector/KQPositionSection.h"
#include "inspector/KQRangeField.h"
#include "inspector/KQTextContentSection.h"
#include "naming/ui/KQFormatWindowController.h"
#include "naming/ui/KQTokenField.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/ui/KQAlert.h"
#include "platform/ui/KQThumbnailGrid.h"
#include "text/KQText.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// nameOf() uses these values as array indexes, so a new control goes at the same position here and
// in its names table, and needs a branch in Window::focus().
enum class Owner { TextBox, NumberField, TokenField, Strip, LayerList, Canvas };

// Gives the control's name for failure messages. The value indexes the table without a range
// check: Owner::Strip is 3, which reads "strip".
const char *nameOf(Owner owner)
{
    constexpr const char *names[]
        = {"text box", "number field", "token field", "strip", "layer list", "canvas"};
    return names[int(owner)];
}

// Two photos, the second shown, and two texts, "Hello" selected.
struct Window
{
    // Declared before the window, so the folder with the photo files is removed after the window
    // is gone.
    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
    KQOverlayPtr hello, other;
    int asked = 0; // alerts shown
    double helloLeft = 0; // where "Hello" starts on the canvas

    Window()
    {
        // Without a window the constructor stops here and leaves both overlays null, so a test has
        // to assert that window is set before it calls focus() or an accessor.
        window = openWindowWithPhoto(folder.path(), QSize(800, 600));
        if (!window)
            return;
        importPhotos(*window, {writePhoto(folder.path(), "b.jpg", QSize(800, 600))});
        // The presenter stands in for the real alert, which would wait for a click. It captures
        // this, so it must be taken out again before the Window dies.
        KQAlert::setPresenter([this](QWidget *, const KQAlertRequest &) {
            ++asked;
            return 1; // Cancel
        });
        // The order matters to the layer list cases. With "Hello" added last it sits in row 0, the
        // row focus() clicks, and Down then reaches "Other".
        other = addText("Other");
        hello = addText("Hello");
        edit()->select({hello});
        // A widget reports focus only while its window is the active one, so the window is
        // activated and waited for before a case puts the focus anywhere.
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get());
        // The layer list slides in with the photos.
        QTest::qWaitFor([this] { return window->layerList()->width() == 240; });
        // Read once the layout has settled, so that a later difference in x comes from the key and
        // not from the canvas still changing its size.
        helloLeft = hello->frame().x();
    }
    // Undoes what the constructor did to state that outlives one window. The table test builds a
    // Window for each case, and overlays, photos or undo steps left behind would spoil the counts
    // of the next one.
    ~Window()
    {
        KQAlert::setPresenter({});
        // The window goes before the history and the shared managers are emptied, so it isn't
        // there to react to their clearing.
        window.reset();
        KQEditHistory::editHistory().clear();
        resetSharedState();
    }

    KQEditController *edit() const { return window->editController(); }
    KQOverlayManager &list() const { return KQOverlayManager::overlayManager(); }
    int photoCount() const { return int(KQDataManager::dataManager().photoCount()); }
    KQTokenField *textBox() const { return window->inspector()->section<KQTextContentSection>()->textBox(); }
    // The x field of the unit shown.
    QAbstractSpinBox *numberBox() const
    {
        // The section has one x field for pixels and one for percent. The visible one is what a
        // user could click, and it's looked up anew on each call in case the unit changes.
        const KQPositionSection *position = window->inspector()->section<KQPositionSection>();
        if (position->xPixelField()->isVisible())
            return position->xPixelField();
        return position->xPercentageField();
    }
    // The spin box takes the focus and the keys, but the text and its selection live in the line
    // edit inside it, so the checks read them from there.
    QLineEdit *numberField() const { return numberBox()->findChild<QLineEdit *>(); }
    KQTokenField *tokenField() const { return window->formatSheet()->patternField(); }
    QString textOf(const KQOverlayPtr &overlay) const
    {
        // The cast is unchecked. It holds for hello and other because addText() makes both as
        // KQText; an overlay of another type must not be passed.
        return static_cast<const KQText &>(*overlay).textStorage().string();
    }
    // Puts a text straight into the overlay manager and leaves the selection to the caller. The
    // position and the entries per photo are filled in before the overlay is added, so the views
    // that reload afterwards find it complete.
    KQOverlayPtr addText(const QString &string)
    {
        const KQLayoutContext context = edit()->layout().context();
        auto text = std::make_shared<KQText>(string, context, context.canvasFrame);
        text->updateAlignmentAndRatio(context); // anchored, as a new text is
        text->fillPhotoEntries(context.photoCount);
        list().addOverlay(text);
        window->preview()->reloadOverlays();
        // The preview was reloaded by hand just above; this tells the other listeners, which is
        // how a view such as the layer list can learn of the new text.
        KQNotificationCenter::defaultCenter().post(KQNotification::OverlaysChanged);
        return text;
    }

    // Puts the focus where a user would, in the state the case starts from;
    // the control that has it.
    QWidget *focus(Owner owner)
    {
        QWidget *target = nullptr;
        switch (owner) {
        case Owner::TextBox:
            target = textBox();
            QTest::mouseClick(target, Qt::LeftButton, {}, textBox()->atomRect(0).center());
            // The click may leave the caret anywhere in the first letter. Home makes the start
            // certain, so two Shift+Right steps select exactly "He" and Delete leaves "llo".
            QTest::keyClick(target, Qt::Key_Home);
            QTest::keyClick(target, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(target, Qt::Key_Right, Qt::ShiftModifier); // "He" selected
            break;
        case Owner::NumberField:
            target = numberBox();
            QTest::mouseClick(target, Qt::LeftButton);
            // Two different digits with the first selected make the outcomes distinct: deleting
            // gives "2", a refused key leaves "12". The Left and Escape cases also expect the
            // watermark to stay put while this text waits for Return.
            numberField()->setText("12");
            numberField()->setSelection(0, 1); // "1" selected
            break;
        case Owner::TokenField:
            window->formatSheet()->showSheet();
            target = tokenField();
            // The sheet is a window of its own. It has to be exposed and active before the click,
            // or the field in it could not hold the focus.
            QTest::qWaitForWindowExposed(target->window());
            target->window()->activateWindow();
            QTest::qWaitForWindowActive(target->window());
            QTest::mouseClick(target, Qt::LeftButton, {}, tokenField()->atomRect(0).center());
            // A click on a chip can open its menu, and an open popup would keep the focus from the
            // field. Closing it leaves the chip selected, as the cut and copy cases need.
            for (QWidget *menu : QApplication::topLevelWidgets())
                if (menu->inherits("QMenu"))
                    menu->close();
            break;
        case Owner::Strip:
            target = window->photoStrip()->grid();
            // A widget with a focus proxy hands its focus on, so the click goes to the proxy where
            // there is one. The explicit setFocus() then settles the matter whatever the click
            // hit.
            QTest::mouseClick(target->focusProxy() ? target->focusProxy() : target, Qt::LeftButton);
            target->setFocus(Qt::MouseFocusReason);
            break;
        case Owner::LayerList: {
            QListWidget *rows = window->layerList()->rows();
            target = rows;
            // An item view gets its mouse events through the viewport, and visualItemRect() is in
            // viewport coordinates. The keys go to the list itself, so that is what focus()
            // returns.
            QTest::mouseClick(
                rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
            break;
        }
        case Owner::Canvas:
            target = window->preview();
            // No click here: one on the canvas could change the selection, and the canvas cases
            // start with "Hello" selected.
            target->setFocus(Qt::MouseFocusReason);
            break;
        }
        return target;
    }
};

// One row of the table: press key while owner has the focus, then ask happened about the window.
// The text in expected is just for the failure message and is not checked.
struct Case
{
    Owner owner;
    QKeyCombination key;
    const char *expected;
    std::function<bool(const Window &)> happened;
};

// Letters on purpose. A text box or token field takes them, the number field must refuse them, and
// as plain text they must not become a watermark on the canvas.
const QString pasted = QStringLiteral("Zz");

} // namespace

TEST(FocusedKeys, eachKeyGoesToTheControlThatHasTheFocus)
{
    // Compares the text in the box with the text in the watermark, so an edit that stays in the
    // box fails. The overlay count shows that the key didn't also delete or paste a watermark. The
    // lambda keeps the bare pointer, which is fine for string literals.
    const auto box = [](const char *text) {
        return [text](const Window &w) {
            return KQTokenFieldModel::plainText(w.textBox()->pieces()) == QString::fromUtf8(text)
                && w.textOf(w.hello) == QString::fromUtf8(text) && w.list().overlayCount() == 2;
        };
    };
    // Besides the digits it wants two overlays and one selected, which catches a Ctrl+A or Delete
    // that leaks through to the canvas.
    const auto number = [](const char *text) {
        return [text](const Window &w) {
            return w.numberField()->text() == QString::fromUtf8(text) && w.list().overlayCount() == 2
                && w.edit()->selection().size() == 1;
        };
    };
    const auto pattern = [](const char *text) {
        return [text](const Window &w) {
            return KQTokenFieldModel::plainText(w.tokenField()->pieces()) == QString::fromUtf8(text)
                && w.list().overlayCount() == 2;
        };
    };
    const auto clipboard = [](const char *text) {
        return
            [text](const Window &) { return QApplication::clipboard()->text() == QString::fromUtf8(text); };
    };
    // Joins two checks by value, so the result can be stored in the table after the parts are
    // gone. The second runs only if the first holds.
    const auto both = [](auto a, auto b) { return [a, b](const Window &w) { return a(w) && b(w); }; };
    const auto watermarks = [](int count, int selected) {
        return [count, selected](const Window &w) {
            return w.list().overlayCount() == count && w.edit()->selection().size() == selected;
        };
    };
    // The last number counts alerts. Removing one of two photos expects 0, since just the last
    // photo is asked about.
    const auto photosAndWatermarks = [](int photos, int count, int asked) {
        return [photos, count, asked](const Window &w) {
            return w.photoCount() == photos && w.list().overlayCount() == count && w.asked == asked;
        };
    };
    // The clipboard starts each case as plain text, so this format can only be there if the key
    // put a watermark on it.
    const auto copiedWatermark = [](const Window &) {
        return QApplication::clipboard()->mimeData()->hasFormat(KQOverlayClipboard::MimeType);
    };
    // Both texts are made the same way and start with equal x arrays. Nudging "Hello" changes its
    // array and not the one of "Other", so comparing the two reveals a move without storing old
    // values.
    const auto untouched = [](const Window &w) {
        return w.list().overlayCount() == 2 && w.edit()->selection() == QList<KQOverlayPtr> {w.hello}
        && w.photoCount() == 2 && w.hello->xPixelArray() == w.other->xPixelArray();
    };

    // Each row starts from the state focus() leaves: "He", "1" or the "Name" chip selected, or
    // "Hello" selected as a watermark. The strip is split: Delete, Backspace and the arrows act on
    // photos, while cut, copy and select all act on the watermarks.
    const Case cases[] = {
        {Owner::TextBox, Qt::Key_Delete, "deletes the selected letters", box("llo")},
        {Owner::TextBox, Qt::Key_Backspace, "deletes the selected letters", box("llo")},
        {Owner::TextBox, Qt::CTRL | Qt::Key_X, "cuts the letters", both(box("llo"), clipboard("He"))},
        {Owner::TextBox, Qt::CTRL | Qt::Key_C, "copies the letters", both(box("Hello"), clipboard("He"))},
        {Owner::TextBox, Qt::CTRL | Qt::Key_V, "pastes over the letters", box("Zzllo")},
        {Owner::TextBox, Qt::CTRL | Qt::Key_A, "selects the whole text",
            [](const Window &w) {
                // 5 is the length of "Hello". The selection ended at 2 before the key, so the
                // check can't pass by itself.
                return w.textBox()->model().selectionEnd() == 5 && w.list().overlayCount() == 2;
            }},
        {Owner::TextBox, Qt::Key_Left, "moves the caret, not the watermark",
            both(untouched, [](const Window &w) { return w.textBox()->model().caret() == 0; })},
        {Owner::TextBox, Qt::Key_Escape, "changes nothing", both(untouched, box("Hello"))},
        {Owner::TextBox, Qt::Key_Return, "starts a new line", box("\nllo")},

        {Owner::NumberField, Qt::Key_Delete, "deletes the selected digit", number("2")},
        {Owner::NumberField, Qt::Key_Backspace, "deletes the selected digit", number("2")},
        {Owner::NumberField, Qt::CTRL | Qt::Key_X, "cuts the digit", both(number("2"), clipboard("1"))},
        {Owner::NumberField, Qt::CTRL | Qt::Key_C, "copies the digit", both(number("12"), clipboard("1"))},
        {Owner::NumberField, Qt::CTRL | Qt::Key_A, "selects the number",
            [](const Window &w) {
                return w.numberField()->selectedText() == "12" && w.list().overlayCount() == 2;
            }},
        {Owner::NumberField, Qt::Key_Left, "moves the caret, not the watermark",
            both(untouched, [](const Window &w) { return !w.numberField()->hasSelectedText(); })},
        {Owner::NumberField, Qt::CTRL | Qt::Key_V, "takes no letters", number("12")},
        {Owner::NumberField, Qt::Key_Escape, "changes nothing", both(untouched, number("12"))},
        {Owner::NumberField, Qt::Key_Return, "moves the watermark to the typed offset",
            [](const Window &w) {
                // Asks only that the watermark moved. The field may show pixels or percent, so
                // where 12 puts it depends on the unit.
                return w.hello->frame().x() != w.helloLeft && w.list().overlayCount() == 2;
            }},

        {Owner::TokenField, Qt::Key_Delete, "deletes the chip", pattern("")},
        {Owner::TokenField, Qt::Key_Backspace, "deletes the chip", pattern("")},
        {Owner::TokenField, Qt::CTRL | Qt::Key_X, "cuts the chip", both(pattern(""), clipboard("Name"))},
        {Owner::TokenField, Qt::CTRL | Qt::Key_C, "copies the chip",
            both(pattern("Name"), clipboard("Name"))},
        {Owner::TokenField, Qt::CTRL | Qt::Key_V, "pastes over the chip", pattern("Zz")},
        {Owner::TokenField, Qt::Key_Left, "moves the caret",
            [](const Window &w) {
                return w.tokenField()->model().caret() == 0 && w.list().overlayCount() == 2;
            }},
        {Owner::TokenField, Qt::CTRL | Qt::Key_A, "selects the pattern",
            [](const Window &w) {
                // A chip counts as one position in the model, so the end is 1 although its plain
                // text "Name" has four letters.
                return w.tokenField()->model().selectionEnd() == 1 && w.edit()->selection().size() == 1;
            }},
        {Owner::TokenField, Qt::Key_Escape, "changes no pattern", pattern("Name")},
        {Owner::TokenField, Qt::Key_Return, "makes no new line", pattern("Name")},

        {Owner::Strip, Qt::Key_Delete, "removes the chosen photo", photosAndWatermarks(1, 2, 0)},
        {Owner::Strip, Qt::Key_Backspace, "removes the chosen photo", photosAndWatermarks(1, 2, 0)},
        {Owner::Strip, Qt::CTRL | Qt::Key_C, "copies the watermark", both(copiedWatermark, untouched)},
        {Owner::Strip, Qt::Key_Left, "chooses the photo before, moves no watermark",
            both(untouched, [](const Window &w) { return w.window->photoStrip()->selectedIndex() == 0; })},
        {Owner::Strip, Qt::CTRL | Qt::Key_X, "cuts the watermark", both(watermarks(1, 0), copiedWatermark)},
        {Owner::Strip, Qt::CTRL | Qt::Key_V, "pastes no text as a watermark", untouched},
        {Owner::Strip, Qt::CTRL | Qt::Key_A, "selects every watermark", watermarks(2, 2)},
        {Owner::Strip, Qt::Key_Escape, "changes nothing", untouched},
        {Owner::Strip, Qt::Key_Return, "changes nothing", untouched},

        {Owner::LayerList, Qt::Key_Delete, "deletes the selected watermark",
            both(watermarks(1, 0), photosAndWatermarks(2, 1, 0))},
        {Owner::LayerList, Qt::Key_Backspace, "deletes the selected watermark", watermarks(1, 0)},
        {Owner::LayerList, Qt::CTRL | Qt::Key_X, "cuts the watermark",
            both(watermarks(1, 0), copiedWatermark)},
        {Owner::LayerList, Qt::CTRL | Qt::Key_C, "copies the watermark", both(untouched, copiedWatermark)},
        {Owner::LayerList, Qt::CTRL | Qt::Key_A, "selects every watermark", watermarks(2, 2)},
        {Owner::LayerList, Qt::Key_Down, "selects the next row",
            [](const Window &w) { return w.edit()->selection() == QList<KQOverlayPtr> {w.other}; }},
        {Owner::LayerList, Qt::CTRL | Qt::Key_V, "pastes no text as a watermark", untouched},
        {Owner::LayerList, Qt::Key_Escape, "changes nothing", untouched},
        {Owner::LayerList, Qt::Key_Return, "changes nothing", untouched},

        {Owner::Canvas, Qt::Key_Delete, "deletes the selected watermark", photosAndWatermarks(2, 1, 0)},
        {Owner::Canvas, Qt::Key_Backspace, "deletes the selected watermark", photosAndWatermarks(2, 1, 0)},
        {Owner::Canvas, Qt::CTRL | Qt::Key_X, "cuts the watermark", both(watermarks(1, 0), copiedWatermark)},
        {Owner::Canvas, Qt::CTRL | Qt::Key_C, "copies the watermark", both(untouched, copiedWatermark)},
        {Owner::Canvas, Qt::CTRL | Qt::Key_A, "selects every watermark", watermarks(2, 2)},
        {Owner::Canvas, Qt::Key_Left, "moves the watermark left",
            [](const Window &w) { return w.hello->frame().x() < w.helloLeft; }},
        {Owner::Canvas, Qt::Key_Escape, "deselects", watermarks(2, 0)},
        {Owner::Canvas, Qt::CTRL | Qt::Key_V, "pastes no text as a watermark", untouched},
        {Owner::Canvas, Qt::Key_Return, "changes nothing", untouched},
    };
    for (const Case &c : cases) {
        // A fresh window for each row, so that a deleted watermark or removed photo can't change
        // the next one.
        Window w;
        ASSERT_TRUE(w.window);
        // Set anew in each round. Otherwise the "He" from the cut row would still be there and let
        // the copy row pass without copying.
        QApplication::clipboard()->setText(pasted);
        QWidget *target = w.focus(c.owner);
        // ASSERT ends the whole test, as a key sent without the focus would prove nothing. The
        // EXPECT below lets the remaining rows run.
        ASSERT_TRUE(target && target->hasFocus()) << nameOf(c.owner);
        QTest::keyClick(target, c.key.key(), c.key.keyboardModifiers());
        // A failure reads like "strip + Del: removes the chosen photo".
        EXPECT_TRUE(c.happened(w)) << nameOf(c.owner) << " + " << QKeySequence(c.key).toString().toStdString()
                                   << ": " << c.expected;
    }
}

TEST(FocusedKeys, theEditMenuActsOnTheFocusedTextBoxAndOnTheCanvasOtherwise)
{
    Window w;
    ASSERT_TRUE(w.window);
    w.focus(Owner::TextBox);
    const KQMainMenus &menus = w.window->menus();
    // A disabled action ignores trigger(), so this tells a menu that is switched off from a cut
    // that does nothing.
    ASSERT_TRUE(menus.cut->isEnabled());
    menus.cut->trigger();
    EXPECT_EQ(KQTokenFieldModel::plainText(w.textBox()->pieces()), "llo");
    menus.selectAll->trigger();
    // With the text box focused this action deletes the selected letters. The watermark stays in
    // the list even with its text empty, hence still two overlays.
    menus.deleteWatermarks->trigger();
    EXPECT_EQ(KQTokenFieldModel::plainText(w.textBox()->pieces()), "");
    EXPECT_EQ(w.list().overlayCount(), 2);

    // The same two actions now reach the watermarks: select all takes both, the emptied one
    // included, and delete leaves none.
    w.focus(Owner::Canvas);
    menus.selectAll->trigger();
    EXPECT_EQ(w.edit()->selection().size(), 2);
    menus.deleteWatermarks->trigger();
    EXPECT_EQ(w.list().overlayCount(), 0);
}

TEST(FocusedKeys, deleteInTheStripAsksBeforeRemovingTheLastPhoto)
{
    Window w;
    ASSERT_TRUE(w.window);
    // Two photos become one without an alert. The second press meets the last photo, the presenter
    // answers Cancel, and photo and watermarks stay.
    QTest::keyClick(w.focus(Owner::Strip), Qt::Key_Delete);
    ASSERT_EQ(w.photoCount(), 1);
    EXPECT_EQ(w.asked, 0);
    QTest::keyClick(w.focus(Owner::Strip), Qt::Key_Delete); // the alert answers Cancel
    EXPECT_EQ(w.asked, 1);
    EXPECT_EQ(w.photoCount(), 1);
    EXPECT_EQ(w.list().overlayCount(), 2);
}
