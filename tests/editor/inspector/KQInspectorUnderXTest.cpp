// The properties panel on a real X server, for each kind of selection and at
// the window's smallest size (run under xvfb-run; skipped elsewhere).
// Screenshots of each go to OVELIN_SCREENSHOTS when set.
#include "../EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "core/KQOverlayManager.h"
#include "editor/KQEditController.h"
#include "editor/KQPreview.h"
#include "editor/operations/KQEditHistory.h"
#include "inspector/KQEffectsSection.h"
#include "inspector/KQInspectorSection.h"
#include "inspector/KQOpacityAngleSection.h"
#include "inspector/KQOverlaysViewController.h"
#include "inspector/KQPositionSection.h"
#include "inspector/KQRangeField.h"
#include "pictures/KQImage.h"
#include "text/KQText.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Opens one window with a photo for each test and offers helpers that fill the canvas and measure
// the panel.
class InspectorUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs a real X server (run under xvfb-run)";
        window = openWindowWithPhoto(folder.path(), QSize(1200, 800));
        ASSERT_TRUE(window);
        window->move(0, 0);
        window->resize(1280, 860);
    }
    // This runs after a skip in SetUp as well, when window is still null and the reset does
    // nothing. The history is shared by the process and would otherwise carry its steps into the
    // next test.
    void TearDown() override
    {
        window.reset();
        KQEditHistory::editHistory().clear();
        resetSharedState();
    }

    KQEditController *edit() const { return window->editController(); }
    KQOverlaysViewController *panel() const { return window->inspector(); }

    std::shared_ptr<KQText> addText(const QString &string, const QPointF &at)
    {
        const KQLayoutContext context = edit()->layout().context();
        auto text = std::make_shared<KQText>(string, context, context.canvasFrame);
        // Moving by the difference between the wanted and the present corner puts the top left
        // exactly at the given point and keeps the size. The ratio and the pixel offset are
        // updated afterwards, as they depend on the frame.
        text->setFrame(text->frame().translated(at - text->frame().topLeft()));
        text->updateAlignmentAndRatio(context);
        text->updateOffsetPixel(context);
        text->fillPhotoEntries(context.photoCount);
        KQOverlayManager::overlayManager().addOverlay(text);
        // The text went straight into the shared list, past the edit controller, so the preview is
        // told to load the overlays again.
        window->preview()->reloadOverlays();
        return text;
    }
    KQOverlayPtr addPicture()
    {
        edit()->addSticker(QStringLiteral(OVELIN_RESOURCES_DIR "/Stickers/copyright-badge-dark.png"), false);
        // Relies on the sticker being selected once it is added. With an empty selection value(0)
        // gives a null pointer, which the caller asserts against.
        return edit()->selection().value(0);
    }
    // Every visible section lies inside the panel's width, and the panel inside the window.
    void expectFits(const char *what)
    {
        SCOPED_TRACE(what);
        const QRect inWindow(panel()->mapTo(window.get(), QPoint(0, 0)), panel()->size());
        EXPECT_TRUE(window->rect().contains(inWindow));
        // The viewport is measured, not the panel, because a visible vertical scroll bar takes its
        // width from the viewport. A section's right edge may touch this limit but not pass it.
        const int room = panel()->viewport()->width();
        for (KQInspectorSection *section : panel()->sections()) {
            if (section->isVisible())
                EXPECT_LE(section->mapTo(panel()->viewport(), QPoint(section->width(), 0)).x(), room)
                    << section->metaObject()->className();
        }
    }

    // Declared before the window, so the folder with the photo is removed only after the window is
    // gone.
    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
};

TEST_F(InspectorUnderX, thePanelForEachSelectionAndAtTheSmallestWindow)
{
    screenshot("inspector-empty");
    expectFits("nothing selected");

    const auto text = addText("Sample Text", {60, 60});
    edit()->select({text});
    screenshot("inspector-text");
    expectFits("a text");
    KQEffectsSection *effects = panel()->section<KQEffectsSection>();
    QTest::mouseClick(effects->effectsButton(), Qt::LeftButton);
    // The box and the segment inside the popup are clicked next, and its geometry is read, so it
    // has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(effects->popup()));
    effects->popup()->enableBox()->click();
    screenshot("inspector-text-glow");
    effects->popup()->segment(1)->click();
    screenshot("inspector-text-shadow");
    // Beside its button, and whole on the screen.
    const QRect popup = effects->popup()->frameGeometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(popup));
    // The popup stands to the left: its right edge may reach the button's left edge, both in
    // screen coordinates, but not cover the button.
    EXPECT_LE(popup.right(), effects->effectsButton()->mapToGlobal(QPoint(0, 0)).x());
    effects->popup()->hide();

    const KQOverlayPtr picture = addPicture();
    ASSERT_TRUE(picture);
    edit()->select({picture});
    screenshot("inspector-picture");
    expectFits("a picture");

    edit()->select({text, picture});
    edit()->group();
    ASSERT_EQ(edit()->selection().size(), 1);
    screenshot("inspector-group");
    expectFits("a group");
    // Takes the group apart again, since the text is selected on its own further down.
    edit()->ungroup();

    const auto pattern = addText("Pattern", {100, 300});
    edit()->select({pattern});
    // Setting the type by hand does not give the text a pattern's frame, so the canvas frame is
    // set here too. The text is then selected a second time, for the panel to see it as a pattern.
    pattern->setTextType(1);
    pattern->setFrame(window->preview()->canvasFrame());
    window->preview()->reloadOverlays();
    edit()->select({pattern});
    screenshot("inspector-pattern");
    expectFits("a pattern");

    // The smallest window: the panel scrolls to what does not fit.
    edit()->select({text});
    window->resize(window->minimumSize());
    // The X server handles a resize asynchronously. Without the wait, the size check and the
    // screenshot could still meet the old window.
    QTest::qWait(200);
    EXPECT_EQ(window->size(), window->minimumSize());
    screenshot("inspector-smallest");
    expectFits("the smallest window");
    panel()->verticalScrollBar()->setValue(panel()->verticalScrollBar()->maximum());
    screenshot("inspector-smallest-scrolled");
    // Ends as the last visible section in the panel's order. Hidden ones are passed over, as they
    // have no place in the column to measure.
    const QWidget *last = nullptr;
    for (KQInspectorSection *section : panel()->sections()) {
        if (section->isVisible())
            last = section;
    }
    ASSERT_TRUE(last);
    // Taken after scrolling to the maximum: if this edge still lay below the viewport, the end of
    // the panel could not be reached at all.
    const QPoint bottom = last->mapTo(panel()->viewport(), QPoint(0, last->height()));
    EXPECT_LE(bottom.y(), panel()->viewport()->height());
}

// The panel's steps repaint only where the selection was and is: what the X
// server shows then is what a whole repaint shows, without a trace of the
// text's earlier places.
TEST_F(InspectorUnderX, theCanvasAfterStepsOfThePanelsFieldsIsWhatAWholeRepaintShows)
{
    const auto text = addText("Stepped", {300, 300});
    text->setGlowEnable(true);
    // The glow was switched on directly on the text, so its image has to be rendered again before
    // the steps begin.
    text->updateRenderTextImage(edit()->layout().context());
    edit()->select({text});
    QTest::qWait(200);
    KQPositionSection *position = panel()->section<KQPositionSection>();
    KQOpacityAngleSection *opacity = panel()->section<KQOpacityAngleSection>();
    ASSERT_TRUE(position && opacity);
    const auto step = [](QWidget *field, Qt::Key key, int times) {
        // The keys go to the field itself, which needs the focus to take them as a user's input.
        field->setFocus();
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(field, key);
            QTest::qWait(30); // each step painted before the next
        }
    };
    // Typed values move the text far, arrow steps a little.
    const auto type = [](QAbstractSpinBox *field, const QString &value) {
        field->setFocus();
        // With the old value selected, the typed digits replace it instead of being added to it.
        field->selectAll();
        QTest::keyClicks(field, value);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::qWait(30);
    };
    type(position->xPercentageField(), "30");
    type(position->yPercentageField(), "40");
    step(position->xPercentageField(), Qt::Key_Up, 4);
    // The opacity changes the text without moving it, so this repaint covers the same place as the
    // one before.
    step(opacity->opacityField(), Qt::Key_Down, 3);
    QTest::qWait(200);
    KQPreview *preview = window->preview();
    const QRect canvas(preview->mapTo(window.get(), QPoint(0, 0)), preview->size());
    // Reads the pixels the X server holds for the window and cuts out the preview. Grabbing the
    // widget instead would paint it anew and hide whatever the partial repaints had left behind.
    const auto shown = [&] { return window->screen()->grabWindow(window->winId()).toImage().copy(canvas); };
    const QImage stepped = shown();
    screenshot("inspector-stepped");
    // Called without a region, repaint() draws the whole preview, which makes the second picture
    // the reference for the first.
    preview->repaint();
    QTest::qWait(200);
    EXPECT_EQ(stepped, shown());
}

} // namespace
