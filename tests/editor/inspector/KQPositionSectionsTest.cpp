/*
 * Works the inspector's position, pad, opacity and angle, and group sections with simulated keys
 * and clicks, and checks the frames, per-photo entries and undo names that come out. A fixture
 * opens a window with one photo, and a small column of sections is given the selection again
 * whenever the notification centre reports a change that is not a drag step. Many tests archive
 * the overlay list first and expect the same text once their steps are undone. History, settings,
 * data manager and overlay list are shared by the process, so the teardown has to reset them.
 */
#include "../EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "editor/KQEditController.h"
#include "editor/KQPreview.h"
#include "editor/operations/KQEditHistory.h"
#include "inspector/KQControlPositionView.h"
#include "inspector/KQGroupSection.h"
#include "inspector/KQOpacityAngleSection.h"
#include "inspector/KQPositionPadSection.h"
#include "inspector/KQPositionSection.h"
#include "inspector/KQSelectionHintSection.h"
#include "inspector/KQWaterMarkPositionButton.h"
#include "pictures/KQGroup.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "text/KQText.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <numbers>

using namespace EditorTestSupport;

namespace {

// The sections in a column, handed the canvas's selection on every
// "overlaysChanged" but a drag step's, each shown where it applies.
class Panel : public QWidget
{
public:
    // The sections are children of this widget, so Qt deletes them with it. They share the edit
    // controller, which the panel does not own.
    explicit Panel(KQEditController *edit)
        : m_edit(edit)
        , position(new KQPositionSection(edit, this))
        , pad(new KQPositionPadSection(edit, this))
        , opacityAngle(new KQOpacityAngleSection(edit, this))
        , group(new KQGroupSection(edit, this))
        , hint(new KQSelectionHintSection(edit, this))
    {
        auto *column = new QVBoxLayout(this);
        for (KQInspectorSection *section : sections())
            column->addWidget(section);
        KQNotificationCenter::defaultCenter().addObserver(
            KQNotification::OverlaysChanged, this, [this](const QVariant &object) {
                // A drag sends a change for its steps too. Leaving those out means the sections
                // are not handed the same selection again and again while the pointer moves.
                if (!KQOverlaysChange::of(object).isDragStep)
                    refresh();
            });
        // No notification has come yet, so this first call settles which sections show for the
        // present selection.
        refresh();
    }
    QList<KQInspectorSection *> sections() const { return {position, pad, opacityAngle, group, hint}; }
    void refresh()
    {
        // showSelection() does two things at once: it hands the section the selection and answers
        // whether the section applies. It is therefore called on hidden sections as well, or they
        // could not come back.
        for (KQInspectorSection *section : sections())
            section->setVisible(section->showSelection(m_edit->selection()));
    }

private:
    KQEditController *m_edit;

public:
    KQPositionSection *position;
    KQPositionPadSection *pad;
    KQOpacityAngleSection *opacityAngle;
    KQGroupSection *group;
    KQSelectionHintSection *hint;
};

// The window with one 800 × 600 photo shown and the sections beside it.
class PositionSections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = openWindowWithPhoto(folder.path(), QSize(800, 600));
        ASSERT_TRUE(window);
        // Built after the window, because the sections work on the window's edit controller.
        panel = std::make_unique<Panel>(edit());
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        // The sections hold a pointer to the window's edit controller, so the panel has to go
        // before the window.
        panel.reset();
        window.reset();
        KQEditHistory::editHistory().clear();
        resetSharedState();
        // The tests switch the unit to pixels and change alignments. Left as they are, these
        // shared values would make the next test start with the other pair of offset fields.
        KQDataManager::dataManager().setPUnit(KQPositionUnitPercentage);
        KQDataManager::dataManager().setOffsetAlignment(KQAlignmentNone);
        KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, true);
    }

    KQEditController *edit() const { return window->editController(); }
    KQOverlayManager &list() const { return KQOverlayManager::overlayManager(); }
    QRectF canvas() const { return edit()->layout().context().canvasFrame; }
    // Canvas units for one pixel of the photo: an offset of 40 photo pixels is 40 × scale() in
    // frame coordinates.
    double scale() const { return edit()->layout().context().photoRatioOfSize; }
    // The overlay list as text, so that one comparison covers the state of the whole list before
    // and after undoing.
    QString archive() const { return archiveText(list().overlays()); }
    QString undoText() const { return edit()->history().undoStack().undoText(); }

    KQOverlayPtr addText(const QString &string, const QPointF &origin)
    {
        const KQLayoutContext context = edit()->layout().context();
        auto text = std::make_shared<KQText>(string, context, context.canvasFrame);
        // The origin is given from the canvas's corner, while frames also contain the canvas's own
        // position, so the two are added. The size stays the one the text chose for itself.
        text->setFrame(QRectF(canvas().topLeft() + origin, text->frame().size()));
        text->updateAlignmentAndRatio(context);
        text->updateOffsetPixel(context);
        text->fillPhotoEntries(context.photoCount);
        // Goes into the list without a step on the history, which is why undoing everything leaves
        // the texts in place and an archive taken after adding them is the right one to compare
        // with.
        list().addOverlay(text);
        window->preview()->reloadOverlays();
        return text;
    }
    // Types into field as a user does: everything selected, the new text, Return.
    static void type(QAbstractSpinBox *field, const QString &text, bool isEnding = true)
    {
        field->setFocus();
        // Selecting everything first makes the typed characters replace the old value.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        // Without Return the field stays in the middle of an entry, which is how the tests show
        // that the pixel fields apply a value while it is being typed.
        if (isEnding)
            QTest::keyClick(field, Qt::Key_Return);
    }
    // The panel as drawn, into OVELIN_SCREENSHOTS when that is set.
    void screenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("OVELIN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // mkpath() also succeeds when the folder is there already.
        QDir().mkpath(folder);
        panel->adjustSize();
        panel->grab().save(QDir(folder).filePath("position-" + name + ".png"));
    }
    void undoAll()
    {
        // Goes back to the start of the history, so it also takes back steps that are not about
        // overlays, such as a change of unit.
        while (edit()->history().undoStack().canUndo())
            edit()->undo();
    }

    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
    std::unique_ptr<Panel> panel;
};

} // namespace

TEST_F(PositionSections, typedOffsetsInBothUnitsMoveOneWatermarkFromItsAnchor)
{
    const KQOverlayPtr text = addText("One", QPointF(40, 30));
    const QString before = archive();
    edit()->select({text});
    KQPositionSection *section = panel->position;
    ASSERT_TRUE(section->isVisible());

    // Flush to the bottom right, then 5 % of the width back in from there.
    QTest::mouseClick(section->positionButton(KQAlignmentBottomRight), Qt::LeftButton);
    EXPECT_EQ(undoText(), "Align");
    EXPECT_EQ(text->wmAlignment(), KQAlignmentBottomRight);
    EXPECT_NEAR(text->frame().right(), canvas().right(), 1e-6);
    EXPECT_TRUE(section->positionButton(KQAlignmentBottomRight)->isChecked());
    EXPECT_FALSE(section->positionButton(KQAlignmentTopLeft)->isChecked());
    // Needed because the offset counts from the right edges here, while the check below reads the
    // left one.
    const double width = text->frame().width();
    type(section->xPercentageField(), "-5");
    EXPECT_EQ(undoText(), "Offset");
    // Seen from a right-hand anchor, a negative offset leads inwards. On a canvas 600 wide, -5 %
    // puts the text's right edge 30 inside the canvas's.
    EXPECT_NEAR(text->frame().x(), canvas().right() - width - 0.05 * canvas().width(), 1e-6);
    EXPECT_EQ(section->xPercentageField()->text(), "-5.00");
    // The arrows step a quarter percent, up to 100 %.
    QTest::keyClick(section->xPercentageField(), Qt::Key_Up);
    // One press adds 0.25 to -5, which gives -4.75, or 0.0475 of the width.
    EXPECT_NEAR(text->frame().x(), canvas().right() - width - 0.0475 * canvas().width(), 1e-6);
    type(section->yPercentageField(), "100");
    // Kept to show that a press at the limit changes neither the number nor the frame.
    const QRectF atTheEnd = text->frame();
    QTest::keyClick(section->yPercentageField(), Qt::Key_Up);
    EXPECT_EQ(section->yPercentageField()->text(), "100.00");
    EXPECT_EQ(text->frame(), atTheEnd);
    // Back to the bottom edge, so that the pixel offsets below start from an offset of 0.
    type(section->yPercentageField(), "0");

    // In photo pixels: typed as it goes, a lone "-" waiting for its digits.
    QTest::keyClick(section->unitPopup(), Qt::Key_Down);
    EXPECT_EQ(KQDataManager::dataManager().pUnit(), KQPositionUnitPixel);
    // The change of unit is a step of its own on the history, so undoing everything also brings
    // the percentage fields back, as the last check of this test expects.
    EXPECT_EQ(undoText(), "Offset Unit");
    ASSERT_TRUE(section->yPixelField()->isVisible());
    EXPECT_FALSE(section->yPercentageField()->isVisible());
    type(section->yPixelField(), "-", false);
    // The frame while only the sign stands in the field. The digits typed next are added to that
    // sign, so the field reads "-40" without being cleared.
    const QRectF waiting = text->frame();
    EXPECT_EQ(section->yPixelField()->text(), "-");
    QTest::keyClicks(section->yPixelField(), "40");
    EXPECT_NE(text->frame(), waiting);
    // The anchor is still the bottom right, so -40 lifts the bottom edge by 40 photo pixels. The
    // tolerance is wider than for percentages, as pixel offsets are compared as floats.
    EXPECT_NEAR(text->frame().bottom(), canvas().bottom() - 40 * scale(), 1e-4);
    EXPECT_FLOAT_EQ(text->yPixelArray().value(0), -40);
    // One pixel a press, both ways, and read back as typed.
    QTest::keyClick(section->yPixelField(), Qt::Key_Up);
    QTest::keyClick(section->yPixelField(), Qt::Key_Up);
    QTest::keyClick(section->yPixelField(), Qt::Key_Down);
    // Two presses up and one down from -40: -39, -38, -39.
    EXPECT_EQ(section->yPixelField()->value(), -39);
    EXPECT_NEAR(text->frame().bottom(), canvas().bottom() - 39 * scale(), 1e-4);
    // Past 5000 the field holds at 5000.
    type(section->xPixelField(), "6000", false);
    EXPECT_EQ(section->xPixelField()->text(), "5000");
    // Positive offsets from the right edge lead out of the canvas. The limit is the field's 5000,
    // not the border of the photo.
    EXPECT_NEAR(text->frame().right(), canvas().right() + 5000 * scale(), 1e-3);
    screenshot("text-in-pixels");

    undoAll();
    EXPECT_EQ(archive(), before);
    EXPECT_EQ(KQDataManager::dataManager().pUnit(), KQPositionUnitPercentage);
}

TEST_F(PositionSections, anOffsetReachesOnlyTheShownPhotoWhenEditsAreForOnePhoto)
{
    importPhotos(*window, {writePhoto(folder.path(), "b.jpg", QSize(800, 600))});
    // The imported photo is the one shown now, so index 1 is the entry to change and index 0 the
    // one to leave alone.
    ASSERT_EQ(window->preview()->shownIndex(), 1);
    const KQOverlayPtr text = addText("One", QPointF(40, 30));
    // Read before anything is typed, as the value that photo 0 must still have at the end.
    const float untouched = text->xPixelArray().value(0);
    // While this is off, an edit reaches only the shown photo. It is switched on again as soon as
    // the typing is done.
    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, false);
    edit()->select({text});
    QTest::keyClick(panel->position->unitPopup(), Qt::Key_Down);
    type(panel->position->xPixelField(), "120", false);
    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, true);
    EXPECT_FLOAT_EQ(text->xPixelArray().value(1), 120);
    EXPECT_FLOAT_EQ(text->xPixelArray().value(0), untouched);
}

TEST_F(PositionSections, typedOffsetsMoveAUnionOfThreeAsOneBlock)
{
    const QList<KQOverlayPtr> three {addText("One", QPointF(40, 30)), addText("Two", QPointF(200, 120)),
        addText("Three", QPointF(90, 200))};
    const QString before = archive();
    edit()->select(three);
    // Where each text stood before the typing, in the order of the list above, so that index i
    // means the same text in both.
    QList<QPointF> places;
    for (const KQOverlayPtr &overlay : three)
        places << overlay->frame().topLeft();
    // Starts as a null rectangle, which a union ignores, so the first frame is taken over as it
    // is.
    QRectF block;
    for (const KQOverlayPtr &overlay : three)
        block |= overlay->frame();

    KQPositionSection *section = panel->position;
    ASSERT_TRUE(section->isVisible());
    // Nearest the top left: the fields show the block's distance from it.
    EXPECT_NEAR(
        section->xPercentageField()->value(), (block.x() - canvas().x()) / canvas().width() * 100, 0.005);
    type(section->yPercentageField(), "25");
    // The first text lies furthest to the left and highest, at (40, 30) against (200, 120) and
    // (90, 200). Its corner is the block's corner, so checking it checks the block.
    EXPECT_NEAR(three[0]->frame().y(), canvas().y() + 0.25 * canvas().height(), 1e-6);
    for (qsizetype i = 0; i < three.size(); ++i) {
        SCOPED_TRACE(i);
        const QPointF moved = three[i]->frame().topLeft() - places[i];
        EXPECT_NEAR(moved.x(), 0, 1e-6);
        // The expected move is the block's, the same for the three. On a canvas 600 high the top
        // goes from 30 to 150, so each text moves down by 120, not to 150 itself.
        EXPECT_NEAR(moved.y(), canvas().y() + 0.25 * canvas().height() - block.y(), 1e-6);
        // The anchor is stored in each text, although the offset was typed for the block.
        EXPECT_EQ(three[i]->wmAlignment(), KQAlignmentTopLeft);
    }

    screenshot("three");
    QTest::keyClick(section->unitPopup(), Qt::Key_Down);
    type(section->xPixelField(), "300", false);
    EXPECT_NEAR(three[0]->frame().x(), canvas().x() + 300 * scale(), 1e-3);
    // The distance between two texts shows that the block moved as one and that the offset was not
    // given to each text singly.
    EXPECT_NEAR(three[1]->frame().x() - three[0]->frame().x(), places[1].x() - places[0].x(), 1e-3);
    EXPECT_EQ(section->xPixelField()->value(), 300);

    edit()->undo(); // the pixels, typed in one go, are one step
    // Only the horizontal move is gone at this point. The unit and the 25 % from above are steps
    // of their own, which undoAll() takes back.
    EXPECT_NEAR(three[0]->frame().x(), places[0].x(), 1e-3);
    undoAll();
    EXPECT_EQ(archive(), before);
}

TEST_F(PositionSections, aPositionButtonMovesSeveralAsOneBlockThatKeepsItsInnerLayout)
{
    const QList<KQOverlayPtr> three {addText("One", QPointF(40, 30)), addText("Two", QPointF(200, 120)),
        addText("Three", QPointF(90, 200))};
    const QString before = archive();
    edit()->select(three);
    // Worked out anew on each call from the frames as they are, because the block moves with every
    // button.
    const auto blockOf = [&three] {
        QRectF block;
        for (const KQOverlayPtr &overlay : three)
            block |= overlay->frame();
        return block;
    };
    const QRectF start = blockOf();
    QList<QPointF> inside;
    // Places measured from the block's corner instead of the canvas's, so they must stay the same
    // wherever the block goes.
    for (const KQOverlayPtr &overlay : three)
        inside << overlay->frame().topLeft() - start.topLeft();

    const struct
    {
        KQAlignment button;
        // One pointer to a QRectF method picks the same point of both the block and the canvas, so
        // a single check serves for a corner and for the centre.
        QPointF (QRectF::*corner)() const;
    } cases[] = {{KQAlignmentBottomRight, &QRectF::bottomRight}, {KQAlignmentCenter, &QRectF::center},
        {KQAlignmentTopLeft, &QRectF::topLeft}};
    // The buttons follow on one another without undoing, so each move starts where the last one
    // ended.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.button));
        QTest::mouseClick(panel->position->positionButton(c.button), Qt::LeftButton);
        const QRectF block = blockOf();
        EXPECT_NEAR(block.width(), start.width(), 1e-6);
        // Zero on both axes means that the chosen point of the block lies on the same point of the
        // canvas.
        const QPointF miss = (block.*c.corner)() - (canvas().*c.corner)();
        EXPECT_NEAR(miss.x(), 0, 1e-6);
        EXPECT_NEAR(miss.y(), 0, 1e-6);
        for (qsizetype i = 0; i < three.size(); ++i) {
            const QPointF offset = three[i]->frame().topLeft() - block.topLeft();
            EXPECT_NEAR(offset.x(), inside[i].x(), 1e-6) << i;
            EXPECT_NEAR(offset.y(), inside[i].y(), 1e-6) << i;
        }
    }
    undoAll();
    EXPECT_EQ(archive(), before);
}

TEST_F(PositionSections, thePadMovesTheSelectionAndFollowsIt)
{
    const KQOverlayPtr one = addText("One", QPointF(40, 30));
    const KQOverlayPtr two = addText("Two", QPointF(300, 200));
    const QString before = archive();
    edit()->select({one});
    KQControlPositionView *view = panel->pad->positionView();
    ASSERT_TRUE(view->isVisible());
    // The room is what the canvas has left beside the text, and the circle shows the text's share
    // of it: an origin 40 from the left gives 40 / room, not 40 / canvas width.
    const QSizeF room = canvas().size() - one->frame().size();
    EXPECT_NEAR(view->calculatePositionRatio().width(), 40 / room.width(), 0.01);

    // A press in the far corner, a drag past the top left: one "Move".
    const QPoint corner(view->width() - 8, view->height() - 8);
    QTest::mousePress(view, Qt::LeftButton, {}, corner);
    // Checked before any move or release: a press away from the circle moves the text at once.
    EXPECT_NEAR(one->frame().right(), canvas().right(), 1e-6);
    EXPECT_NEAR(one->frame().bottom(), canvas().bottom(), 1e-6);
    EXPECT_EQ(one->wmAlignment(), KQAlignmentBottomRight);
    QTest::mouseMove(view, QPoint(view->width() / 4, view->height() / 2));
    // The pointer leaves the pad, and the ratio is held at (0, 0), so the text stops flush in the
    // canvas's corner instead of following outside.
    QTest::mouseMove(view, QPoint(-40, -40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(-40, -40));
    EXPECT_NEAR(one->frame().x(), canvas().x(), 1e-6);
    EXPECT_NEAR(one->frame().y(), canvas().y(), 1e-6);
    EXPECT_EQ(one->wmAlignment(), KQAlignmentTopLeft);
    EXPECT_EQ(view->calculatePositionRatio(), QSizeF(0, 0));
    EXPECT_EQ(undoText(), "Move");
    // A single undo takes back the press and both moves, which shows that the whole drag went on
    // the history as one step.
    edit()->undo();
    EXPECT_EQ(archive(), before);
    EXPECT_NEAR(view->calculatePositionRatio().width(), 40 / room.width(), 0.01);

    // Another selection, and a drag on the canvas: the circle follows.
    edit()->select({two});
    const QSizeF twoRoom = canvas().size() - two->frame().size();
    EXPECT_NEAR(view->calculatePositionRatio().height(), 200 / twoRoom.height(), 0.01);
    KQPreview *preview = window->preview();
    // Frames are in the preview's own coordinates, so the middle of the text can be used directly
    // as the point to grab.
    const QPoint grip = two->frame().center().toPoint();
    QTest::mousePress(preview, Qt::LeftButton, {}, grip);
    QTest::mouseMove(preview, grip + QPoint(-150, -100));
    // Worked out from where the text really is in the middle of the drag, so the check does not
    // depend on how the canvas turns pointer moves into frames.
    const QSizeF ratio = KQPositionPad::ratioOf(two->frame(), canvas());
    // The button is still down here: the circle has to follow during a drag on the canvas, not
    // just at its end.
    EXPECT_NEAR(view->calculatePositionRatio().width(), ratio.width(), 0.01);
    EXPECT_NEAR(view->calculatePositionRatio().height(), ratio.height(), 0.01);
    QTest::mouseRelease(preview, Qt::LeftButton, {}, grip + QPoint(-150, -100));
}

TEST_F(PositionSections, groupAndUngroupFromTheButtonsAndUndo)
{
    const KQOverlayPtr one = addText("One", QPointF(40, 30));
    const KQOverlayPtr two = addText("Two", QPointF(300, 200));
    const QString before = archive();
    edit()->select({one});
    EXPECT_FALSE(panel->group->isVisible()); // one watermark that is no group

    edit()->select({one, two});
    ASSERT_TRUE(panel->group->isVisible());
    EXPECT_TRUE(panel->group->groupButton()->isEnabled());
    EXPECT_FALSE(panel->group->ungroupButton()->isEnabled());
    QTest::mouseClick(panel->group->groupButton(), Qt::LeftButton);
    ASSERT_EQ(list().overlayCount(), 1);
    // The cast gives a null pointer if the overlay left in the list is not a group, and the
    // assertion below stops the test before it is used.
    const auto group = std::dynamic_pointer_cast<KQGroup>(list().overlayAtIndex(0));
    ASSERT_TRUE(group);
    EXPECT_EQ(edit()->selection(), QList<KQOverlayPtr> {group});
    EXPECT_EQ(undoText(), "Group");
    // A lone group can be taken apart but not grouped again, so the two buttons change places.
    EXPECT_FALSE(panel->group->groupButton()->isEnabled());
    EXPECT_TRUE(panel->group->ungroupButton()->isEnabled());
    const QString grouped = archive();
    screenshot("group");

    QTest::mouseClick(panel->group->ungroupButton(), Qt::LeftButton);
    EXPECT_EQ(list().overlayCount(), 2);
    // The members are selected after ungrouping, so they can be grouped again right away.
    EXPECT_EQ(edit()->selection().size(), 2);
    EXPECT_EQ(undoText(), "Ungroup");
    EXPECT_TRUE(panel->group->groupButton()->isEnabled());

    // Undone in reverse: the first undo brings the group back, the second the two separate texts.
    edit()->undo();
    EXPECT_EQ(archive(), grouped);
    edit()->undo();
    EXPECT_EQ(archive(), before);
}

TEST_F(PositionSections, opacityAndAngleFieldsSetTheSelectionAndUndo)
{
    const KQOverlayPtr one = addText("One", QPointF(40, 30));
    const KQOverlayPtr two = addText("Two", QPointF(300, 200));
    const QString before = archive();
    edit()->select({one});
    KQOpacityAngleSection *section = panel->opacityAngle;
    // A new text starts at 80, not at full opacity.
    EXPECT_EQ(section->opacityField()->value(), 80);

    type(section->opacityField(), "150");
    // Above the range, the opacity is held at its limit.
    EXPECT_EQ(section->opacityField()->value(), 100);
    type(section->opacityField(), "35");
    EXPECT_DOUBLE_EQ(one->opacity(), 0.35);
    EXPECT_EQ(section->opacitySlider()->value(), 35);
    EXPECT_EQ(undoText(), "Opacity");

    type(section->angleField(), "400");
    // The angle treats an entry past its range differently from the opacity: 400 ends at 0, and
    // neither at an upper limit nor at the 40 left after a full turn.
    EXPECT_EQ(section->angleField()->value(), 0);
    type(section->angleField(), "45");
    // The field takes degrees and the overlay keeps radians, so 45 becomes a quarter of pi.
    EXPECT_NEAR(one->angle(), std::numbers::pi / 4, 1e-6); // read back from the photo's entry
    EXPECT_NEAR(one->angleArray().value(0), std::numbers::pi / 4, 1e-6); // kept for the photo
    EXPECT_EQ(undoText(), "Rotate");
    // The arrows wrap round.
    type(section->angleField(), "0");
    QTest::keyClick(section->angleField(), Qt::Key_Down);
    EXPECT_EQ(section->angleField()->value(), 359);
    EXPECT_EQ(section->angleSlider()->value(), 359);

    // One slider drag is one step.
    const QString beforeDrag = archive();
    // Stands in for holding the handle: QAbstractSlider reports a press here and a release below,
    // and the three values between them count as one drag.
    section->angleSlider()->setSliderDown(true);
    for (int degrees : {10, 20, 30})
        section->angleSlider()->setValue(degrees);
    section->angleSlider()->setSliderDown(false);
    EXPECT_EQ(section->angleField()->value(), 30);
    // One undo has to skip 20 and 10 and return to the state before the drag.
    edit()->undo();
    EXPECT_EQ(archive(), beforeDrag);

    // Several show 100 and 0 and all take what is set.
    edit()->select({one, two});
    // With several selected the fields show fixed values, although the first text was given
    // another opacity and angle above.
    EXPECT_EQ(section->opacityField()->value(), 100);
    EXPECT_EQ(section->angleField()->value(), 0);
    // Set without pressing the handle, and still applied at once to both texts: 60 becomes 0.6.
    section->opacitySlider()->setValue(60);
    EXPECT_DOUBLE_EQ(one->opacity(), 0.6);
    EXPECT_DOUBLE_EQ(two->opacity(), 0.6);

    undoAll();
    EXPECT_EQ(archive(), before);
}

TEST_F(PositionSections, showWhereTheyApply)
{
    // With nothing selected the hint takes the place of the sections that need a watermark.
    EXPECT_FALSE(panel->position->isVisible());
    EXPECT_FALSE(panel->pad->isVisible());
    EXPECT_FALSE(panel->opacityAngle->isVisible());
    EXPECT_TRUE(panel->hint->isVisible());
    screenshot("nothing");

    const KQOverlayPtr text = addText("Pattern", QPointF(40, 30));
    // The type is set before the text is selected, because the sections decide whether they apply
    // when they are handed the selection.
    std::static_pointer_cast<KQText>(text)->setTextType(1);
    edit()->select({text});
    EXPECT_FALSE(panel->position->isVisible()); // a pattern covers the whole photo
    EXPECT_FALSE(panel->pad->isVisible());
    // A pattern has no place of its own to set, but its opacity and angle can still be changed.
    EXPECT_TRUE(panel->opacityAngle->isVisible());
    EXPECT_FALSE(panel->hint->isVisible());
    screenshot("pattern");
}
