// What the window refreshes after an edit of each kind: the canvas lays out
// only what the edit touched and only for a placement or content change, one
// "overlaysChanged" says what changed, and the layer list rebuilds its rows
// at most once. Real widgets on the offscreen platform, driven by QTest keys.
#include "../EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "editor/KQEditController.h"
#include "editor/KQPreview.h"
#include "editor/layers/KQLayerList.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQEditText.h"
#include "editor/strip/KQPhotoStrip.h"
#include "inspector/KQOpacityAngleSection.h"
#include "inspector/KQOverlaysViewController.h"
#include "inspector/KQPositionSection.h"
#include "inspector/KQRangeField.h"
#include "inspector/KQTextContentSection.h"
#include "naming/ui/KQTokenField.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "text/KQText.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

using Kinds = KQOverlaysChange::Kinds;

// Every "overlaysChanged" posted while it lives, and every rebuild of the
// layer list's rows.
class RefreshLog
{
public:
    explicit RefreshLog(KQLayerList *layers)
    {
        // Both lambdas write into this object, so they are tied to m_context. The Qt connection
        // below ends when m_context is destroyed.
        KQNotificationCenter::defaultCenter().addObserver(KQNotification::OverlaysChanged, &m_context,
            [this](const QVariant &object) { changes << KQOverlaysChange::of(object); });
        // A QListWidget resets its model when it is cleared, so one refill counts as one rebuild,
        // while changing the data of an existing row counts as none.
        QObject::connect(
            layers->rows()->model(), &QAbstractItemModel::modelReset, &m_context, [this] { ++rebuilds; });
    }
    void clear()
    {
        changes.clear();
        rebuilds = 0;
    }

    QList<KQOverlaysChange> changes;
    int rebuilds = 0;

private:
    // Declared last and therefore destroyed first, while the list and the counter that the lambdas
    // write to still exist.
    QObject m_context;
};

// Three texts on one photo, two with glow and one without, and a log that starts empty once they
// are in place. Tests select, clear the log, make one edit and then compare log, frames, images
// and rows with what that edit may touch.
class EditRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = openWindowWithPhoto(folder.path(), QSize(800, 600));
        ASSERT_TRUE(window);
        window->menus().showLayer->trigger();
        for (const char *string : {"Glow one", "Glow two", "Plain"}) {
            const KQLayoutContext context = edit()->layout().context();
            auto text = std::make_shared<KQText>(QString::fromLatin1(string), context, context.canvasFrame);
            // The two strings beginning with G get the glow, "Plain" does not.
            text->setGlowEnable(string[0] == 'G');
            // Anchored where it is, as a new watermark is.
            text->updateAlignmentAndRatio(context);
            text->updateOffsetPixel(context);
            text->fillPhotoEntries(context.photoCount);
            // A new overlay goes to the front of the list, so texts[2] ends up in row 0 and
            // texts[0] in the last row.
            list().addOverlay(text);
            texts << text;
        }
        // The texts went straight into the list without the edit controller, so the canvas and the
        // layer list have to be told by hand. The log is made afterwards and does not see this
        // notification.
        window->preview()->reloadOverlays();
        KQNotificationCenter::defaultCenter().post(KQNotification::OverlaysChanged);
        log = std::make_unique<RefreshLog>(window->layerList());
    }
    void TearDown() override
    {
        // The log watches the model of the window's layer list, so it goes before the window. The
        // history is shared by the whole process, and its steps would otherwise reach the next
        // test.
        log.reset();
        window.reset();
        KQEditHistory::editHistory().clear();
        resetSharedState();
    }

    KQEditController *edit() const { return window->editController(); }
    KQOverlayManager &list() const { return KQOverlayManager::overlayManager(); }
    template<typename Section> Section *section() const { return window->inspector()->section<Section>(); }
    QListWidget *rows() const { return window->layerList()->rows(); }
    // One arrow step in a field, as the user would.
    static void press(QWidget *field, Qt::Key key)
    {
        field->setFocus();
        QTest::keyClick(field, key);
    }
    // What a full layout for the shown photo makes of every frame.
    QList<QRectF> framesOfAFullLayout() const
    {
        QList<QRectF> frames;
        // This lays the canvas out anew and so changes the frames it reports. A caller that wants
        // the frames an edit left behind must read frames() before calling it.
        window->preview()->reloadOverlays();
        for (const std::shared_ptr<KQText> &text : texts)
            frames << text->frame();
        return frames;
    }
    QList<QRectF> frames() const
    {
        QList<QRectF> frames;
        for (const std::shared_ptr<KQText> &text : texts)
            frames << text->frame();
        return frames;
    }
    QList<qint64> renderedImages() const
    {
        // A cache key stands for one piece of image data. A text rendered again gets a new key
        // even when its pixels come out the same, so equal keys mean that nothing was drawn anew.
        QList<qint64> keys;
        for (const std::shared_ptr<KQText> &text : texts)
            keys << text->textImage().cacheKey();
        return keys;
    }
    QStringList rowTitles() const
    {
        // What the rows show at the moment. Compared with listTitles(), which asks the overlays
        // themselves, it reveals a stale title as well as a wrong order.
        QStringList titles;
        for (int row = 0; row < rows()->count(); ++row)
            titles << rows()->item(row)->text();
        return titles;
    }
    QStringList listTitles() const
    {
        QStringList titles;
        for (const KQOverlayPtr &overlay : list().overlays())
            titles << KQLayerList::titleOf(*overlay);
        return titles;
    }
    // One notification, of kinds (and a new selection when it came with one).
    void expectOneChange(Kinds kinds, const char *what) const
    {
        // Fatal here because first() needs an entry. It ends this helper but not the test that
        // called it.
        ASSERT_EQ(log->changes.size(), 1) << what;
        // The selection bit is masked out, so Look together with Selection passes as Look, while a
        // further kind such as Placement fails.
        EXPECT_EQ(log->changes.first().kinds & ~Kinds(KQOverlaysChange::Selection), kinds) << what;
        EXPECT_FALSE(log->changes.first().isDragStep) << what;
    }

    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
    QList<std::shared_ptr<KQText>> texts;
    std::unique_ptr<RefreshLog> log;
};

TEST_F(EditRefresh, anOpacityStepDrawsNothingAnewMovesNothingAndPostsOnce)
{
    edit()->select({texts[0], texts[1]});
    // The plain text moved on the canvas only: a layout would put it back.
    const QRectF handMoved = texts[2]->frame().translated(40, 30);
    texts[2]->setFrame(handMoved);
    const QList<qint64> rendered = renderedImages();
    // Selecting posts a notification too, so the log is emptied between the selection and the key.
    log->clear();

    press(section<KQOpacityAngleSection>()->opacityField(), Qt::Key_Down);

    // The field counts in hundredths: one step down from full opacity gives 0.99, and both
    // selected texts take it.
    EXPECT_DOUBLE_EQ(texts[0]->opacity(), 0.99);
    EXPECT_DOUBLE_EQ(texts[1]->opacity(), 0.99);
    expectOneChange(KQOverlaysChange::Look, "opacity step");
    EXPECT_EQ(log->rebuilds, 0);
    EXPECT_EQ(renderedImages(), rendered) << "no text was rendered again";
    EXPECT_EQ(texts[2]->frame(), handMoved) << "nothing was laid out";
}

TEST_F(EditRefresh, anOffsetStepRePlacesWhatItMovedOnlyAndKeepsTheRows)
{
    edit()->select({texts[0]});
    // The unselected text is pushed 40 right and 30 down without an edit. A layout of the whole
    // canvas would put it back, so its frame tells whether the step kept to the selected text.
    const QRectF handMoved = texts[2]->frame().translated(40, 30);
    texts[2]->setFrame(handMoved);
    const QList<qint64> rendered = renderedImages();
    const QRectF before = texts[0]->frame();
    rows()->item(0)->setData(Qt::UserRole, "kept"); // gone once the rows are rebuilt
    log->clear();

    press(section<KQPositionSection>()->xPercentageField(), Qt::Key_Up);

    EXPECT_NE(texts[0]->frame(), before);
    expectOneChange(KQOverlaysChange::Placement, "offset step");
    EXPECT_EQ(log->rebuilds, 0);
    EXPECT_EQ(rows()->item(0)->data(Qt::UserRole), "kept");
    EXPECT_EQ(renderedImages(), rendered) << "a move draws no text anew";
    EXPECT_EQ(texts[2]->frame(), handMoved) << "what the step did not touch stays";
}

TEST_F(EditRefresh, anUndoneMoveOnAnotherPhotoIsPlacedForThePhotoShown)
{
    importPhotos(*window, {writePhoto(folder.path(), "tall.jpg", QSize(600, 900))});
    // The import shows the new photo, so the step below is made, and its frames are recorded, on
    // the 600 by 900 canvas.
    ASSERT_EQ(window->preview()->shownIndex(), 1);
    edit()->select({texts[0]});
    press(section<KQPositionSection>()->xPercentageField(), Qt::Key_Up);
    window->photoStrip()->selectPhoto(0);
    // The strip's selection reaches the preview with a delay, and undoing before that would still
    // happen on the tall photo.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->preview()->shownIndex() == 0; }));
    log->clear();

    window->menus().undo->trigger();
    // Read into a variable first: the full layout in the comparison overwrites the frames, and
    // reading them afterwards would compare that layout with itself.
    const QList<QRectF> undone = frames();
    EXPECT_EQ(undone, framesOfAFullLayout()) << "the frames restored were the tall photo's";
    ASSERT_FALSE(log->changes.isEmpty());
    EXPECT_TRUE(log->changes.first().touches(KQOverlaysChange::Placement));
}

TEST_F(EditRefresh, aLetterTypedInTheTextBoxRebuildsTheRowsOnceAndRenamesTheRow)
{
    edit()->select({texts[2]});
    KQTokenField *box = section<KQTextContentSection>()->textBox();
    box->setFocus();
    // Puts the cursor behind the last letter, so that the key appends and "Plain" becomes
    // "Plains".
    QTest::keyClick(box, Qt::Key_End);
    log->clear();

    QTest::keyClick(box, Qt::Key_S);

    EXPECT_EQ(texts[2]->textStorage().string(), "Plains");
    expectOneChange(
        KQOverlaysChange::Look | KQOverlaysChange::Placement | KQOverlaysChange::Content, "a letter");
    // Exactly one: none would leave the old title in the row, and two would mean that the same
    // change was handled twice.
    EXPECT_EQ(log->rebuilds, 1);
    EXPECT_EQ(rowTitles(), listTitles());
    EXPECT_TRUE(rowTitles().contains("Plains"));
}

// Each kind of edit, done, undone and redone: one notification of its kind,
// the canvas as a full layout would make it, the rows as the list is, and
// the rows rebuilt once at most (only when the rows change).
TEST_F(EditRefresh, eachKindOfEditDoneUndoneAndRedoneRefreshesOnceAndRight)
{
    struct Case
    {
        const char *what;
        Kinds kinds;
        bool rebuildsRows;
        // Selects, clears the log and then edits, in this order, so that the log holds the edit's
        // notification and not that of the selection.
        std::function<void()> edit;
    };
    const QList<Case> cases = {
        {"opacity", KQOverlaysChange::Look, false,
            [this] {
                edit()->select({texts[1]});
                log->clear();
                press(section<KQOpacityAngleSection>()->opacityField(), Qt::Key_Down);
            }},
        {"offset", KQOverlaysChange::Placement, false,
            [this] {
                edit()->select({texts[1]});
                log->clear();
                press(section<KQPositionSection>()->xPercentageField(), Qt::Key_Up);
            }},
        {"new words", KQOverlaysChange::Look | KQOverlaysChange::Placement | KQOverlaysChange::Content, true,
            [this] {
                edit()->select({texts[1]});
                log->clear();
                edit()->perform(KQEditText::edit(
                    edit()->layout(), "Text", texts[1], [](KQText &text, const KQLayoutContext &context) {
                        text.updateTextString(
                            nullptr, {QStringLiteral("A much longer line of words")}, false);
                        // The frame still has the size of the old words until it is refitted, so
                        // this comes after the new string is set.
                        KQEditText::refit(text, context);
                    }));
            }},
        {"bring forward", KQOverlaysChange::Order | KQOverlaysChange::Placement, true,
            [this] {
                edit()->select({texts[1]});
                log->clear();
                // Moves "Glow two" past "Plain": the rows go from Plain, Glow two, Glow one to
                // Glow two, Plain, Glow one.
                window->layerList()->upButton()->click();
            }},
    };
    for (const Case &c : cases) {
        c.edit(); // selects, then edits

        // One step exactly, since the loop below takes the edit back with a single undo.
        ASSERT_EQ(edit()->history().undoStack().count(), 1) << c.what;
        for (const char *step : {"done", "undone", "redone"}) {
            // The first letter picks out "undone" and the third one "redone". For "done" neither
            // matches and nothing is triggered, as the edit has already been made.
            if (step[0] == 'u')
                window->menus().undo->trigger();
            else if (step[2] == 'd')
                window->menus().redo->trigger();
            const std::string what = std::string(c.what) + ", " + step;
            expectOneChange(c.kinds, what.c_str());
            EXPECT_EQ(log->rebuilds, c.rebuildsRows ? 1 : 0) << what;
            EXPECT_EQ(rowTitles(), listTitles()) << what;
            // Taken before the full layout, which replaces the frames it is compared with.
            const QList<QRectF> shown = frames();
            EXPECT_EQ(shown, framesOfAFullLayout()) << what;
            // Cleared after the full layout as well, so the next step's count begins at zero.
            log->clear();
        }
        // Returns the texts to their starting state and empties the stack, so that the next case
        // finds the same rows and again counts one step.
        window->menus().undo->trigger();
        edit()->history().clear();
    }
}

} // namespace
