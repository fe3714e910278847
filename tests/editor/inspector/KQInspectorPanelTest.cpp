// The properties panel in the main window: QTest events on its real widgets.
#include "../EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhoto.h"
#include "editor/KQEditController.h"
#include "editor/KQOverlaysView.h"
#include "editor/KQPreview.h"
#include "editor/layers/KQLayerList.h"
#include "editor/operations/KQEditHistory.h"
#include "inspector/KQColorStyleSection.h"
#include "inspector/KQColorWell.h"
#include "inspector/KQEffectsSection.h"
#include "inspector/KQFieldListPopup.h"
#include "inspector/KQFontFaces.h"
#include "inspector/KQFontSection.h"
#include "inspector/KQOverlaysViewController.h"
#include "inspector/KQStrokeSection.h"
#include "inspector/KQTextContentSection.h"
#include "inspector/KQTextSection.h"
#include "inspector/KQTextTypeSection.h"
#include "inspector/KQValueControl.h"
#include "naming/ui/KQTokenField.h"
#include "pictures/KQImage.h"
#include "platform/KQImageProperties.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "profiles/archive/KQArchivedFont.h"
#include "text/KQText.h"
#include "text/KQWildcard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Each test gets its own window on a one-photo batch. The overlay manager and the edit history are
// reached through static accessors rather than through the window, so TearDown has to clear them
// between tests. The folder is declared before the window and is therefore destroyed after it.
class InspectorPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = openWindowWithPhoto(folder.path(), QSize(800, 600));
        ASSERT_TRUE(window);
        ASSERT_NE(panel(), nullptr);
    }
    void TearDown() override
    {
        // The window goes first, so no widget is left showing the history and overlays that are
        // cleared next.
        window.reset();
        KQEditHistory::editHistory().clear();
        resetSharedState();
    }

    KQOverlaysViewController *panel() const { return window->inspector(); }
    KQEditController *edit() const { return window->editController(); }
    KQOverlayManager &list() const { return KQOverlayManager::overlayManager(); }
    // Serialises the whole overlay list, so comparing two of these strings compares the complete
    // layout, including the order of the overlays.
    QString archive() const { return archiveText(list().overlays()); }

    // Puts the text straight into the overlay manager, which is why the preview is reloaded by
    // hand. Selecting comes last, as it makes the panel show the new text. No undo step is left
    // behind: tests that undo until the menu item is disabled still find the text in place.
    std::shared_ptr<KQText> addText(const QString &string)
    {
        const KQLayoutContext context = edit()->layout().context();
        auto text = std::make_shared<KQText>(string, context, context.canvasFrame);
        text->fillPhotoEntries(context.photoCount);
        list().addOverlay(text);
        window->preview()->reloadOverlays();
        edit()->select({text});
        return text;
    }
    // Undoes through the Edit menu, as the user would.
    void undo(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            window->menus().undo->trigger();
    }
    // Selecting everything first makes the keys replace the old value instead of adding to it. The
    // keys arrive one by one, so "200" passes through "2" and "20" on the way.
    static void type(KQValueControl *control, const QString &text)
    {
        control->field()->setFocus();
        control->field()->selectAll();
        QTest::keyClicks(control->field(), text);
    }
    // Grabs only the view that draws the overlays, so a difference between two grabs comes from
    // the watermarks.
    QImage canvas() const { return window->preview()->overlayView()->grab().toImage(); }

    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
};

TEST_F(InspectorPanel, showsTheTextControlsOnlyForOneTextAndThePatternOnesOnlyForAPattern)
{
    auto *content = panel()->section<KQTextContentSection>();
    auto *type = panel()->section<KQTextTypeSection>();
    ASSERT_TRUE(content && type);
    EXPECT_FALSE(content->isVisible()); // nothing selected
    const auto one = addText("One");
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(type->isVisible());
    EXPECT_FALSE(type->patternSize()->isVisible());
    const auto two = addText("Two");
    edit()->select({one, two});
    int textSections = 0;
    for (KQInspectorSection *section : panel()->sections()) {
        // The cast also matches subclasses, so every section derived from KQTextSection has to be
        // hidden while two texts are selected.
        if (qobject_cast<KQTextSection *>(section)) {
            ++textSections;
            EXPECT_FALSE(section->isVisible()) << section->metaObject()->className();
        }
    }
    // Without this count the loop would pass even if it found no text section. It has to change
    // whenever a text section is added to or removed from the panel.
    EXPECT_EQ(textSections, 7);
    auto picture = std::make_shared<KQImage>(
        QStringLiteral(OVELIN_RESOURCES_DIR "/Stickers/copyright-badge-dark.png"));
    picture->setFrame(QRectF(10, 10, 50, 50));
    picture->fillPhotoEntries(1);
    list().addOverlay(picture);
    edit()->select({picture});
    EXPECT_FALSE(content->isVisible());
    edit()->select({one});
    // The type is set on the model, behind the panel's back. The notification posted next is what
    // makes the panel read it again and show the pattern controls.
    one->setTextType(1);
    KQNotificationCenter::defaultCenter().post(KQNotification::OverlaysChanged);
    EXPECT_TRUE(type->patternSize()->isVisible());
    EXPECT_TRUE(type->patternSpacing()->isVisible());
}

TEST_F(InspectorPanel, aTextEditedWithAFieldShowsOnTheCanvasAndInTheLayerListAndUndoes)
{
    const auto text = addText("Shot");
    auto *content = panel()->section<KQTextContentSection>();
    KQLayerList *layers = window->layerList();
    ASSERT_EQ(layers->rows()->count(), 1);
    const QString rowBefore = layers->rows()->item(0)->text();
    const double widthBefore = text->frame().width();
    const QImage canvasBefore = canvas();

    KQTokenField *box = content->textBox();
    box->setFocus();
    // Moves the cursor behind "Shot", so the typed text is appended wherever focusing left the
    // cursor.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, " no ");
    // The counter field from the list beside the box.
    QTest::mouseClick(content->fieldButton(), Qt::LeftButton);
    QListWidget *fields = content->fieldList()->list();
    ASSERT_TRUE(content->fieldList()->isVisible());
    // The fields by the names a user reads, not their identifiers.
    EXPECT_EQ(fields->findItems("F-Number", Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(fields->findItems("EXIF_F_NUMBER", Qt::MatchExactly).isEmpty());
    QListWidgetItem *counter = fields->findItems("Counter", Qt::MatchExactly).value(0);
    ASSERT_NE(counter, nullptr);
    // An item view takes mouse events on its viewport, and visualItemRect gives viewport
    // coordinates, so the click has to go there and not to the list widget.
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(counter).center());
    EXPECT_FALSE(content->fieldList()->isVisible());

    EXPECT_EQ(text->textStorage().string(), "Shot no 1");
    // The typed characters join the existing string as one piece, "Shot no ", and the counter is
    // the second piece. It reads 1 on the only photo.
    ASSERT_EQ(text->textArray().size(), 2);
    EXPECT_TRUE(std::holds_alternative<KQTokenPtr>(text->textArray().at(1)));
    // The string grows from 4 to 9 characters, which leaves a wide margin above 1.5 whatever the
    // widths of the single letters.
    EXPECT_GT(text->frame().width(), widthBefore * 1.5);
    EXPECT_NE(canvas(), canvasBefore);
    EXPECT_NE(layers->rows()->item(0)->text(), rowBefore);
    EXPECT_TRUE(layers->rows()->item(0)->text().contains("Shot no 1"));
    EXPECT_EQ(window->menus().undo->text(), "Undo Edit Text");

    // The field, then the run of typing.
    undo();
    // The first undo takes away only the field. The second takes away all four typed characters at
    // once, so the key presses have to be merged into a single step.
    EXPECT_EQ(text->textStorage().string(), "Shot no ");
    undo();
    EXPECT_EQ(text->textStorage().string(), "Shot");
    EXPECT_DOUBLE_EQ(text->frame().width(), widthBefore);
    EXPECT_EQ(layers->rows()->item(0)->text(), rowBefore);
    // The box has to follow an undo as well, or the next key typed would write stale pieces back
    // into the text.
    EXPECT_EQ(box->pieces(), text->textArray());
}

TEST_F(InspectorPanel, theFieldListShowsEachFieldsValueOnTheShownPhoto)
{
    addText("Shot");
    const KQPhotoPtr photo = window->preview()->photo();
    ASSERT_NE(photo, nullptr);
    photo->propertiesDic.insert(KQImageProperties::ExifDictionary,
        QVariantMap {{KQImageProperties::FNumber, 5.6}, {KQImageProperties::ExposureTime, 0.004}});
    photo->propertiesDic.insert(
        KQImageProperties::TIFFDictionary, QVariantMap {{KQImageProperties::Model, "X100"}});
    auto *content = panel()->section<KQTextContentSection>();
    KQFieldListPopup *popup = content->fieldList();
    QListWidget *fields = popup->list();
    const auto row
        = [fields](const QString &name) { return fields->findItems(name, Qt::MatchExactly).value(0); };
    ASSERT_NE(row("F-Number"), nullptr);
    // Grabbed before the list is first opened, so the row has no value yet. This image is the
    // reference both for the row with a value and for the row emptied again at the end.
    const QImage bareRow = fields->viewport()->grab(fields->visualItemRect(row("F-Number"))).toImage();

    QTest::mouseClick(content->fieldButton(), Qt::LeftButton);
    ASSERT_TRUE(popup->isVisible());
    // The values the text would take, by the same code; none where the photo has none.
    const QList<std::pair<QString, QString>> cases {{"F-Number", "5.6"}, {"Exposure Time", "1 / 250"},
        {"Camera Model", "X100"}, {"File Name", "a"}, {"Counter", "1"}, {"ISO Speed", ""}, {"Lens Model", ""},
        {"©", ""}};
    for (const auto &[name, value] : cases) {
        QListWidgetItem *item = row(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        // The value sits in its own role and the item's text stays the bare name, which is what
        // lets findItems look rows up by name. The exposure time of 0.004 s is shown as the
        // fraction 1 / 250.
        EXPECT_EQ(item->data(KQFieldListPopup::ValueRole).toString(), value) << name.toStdString();
        EXPECT_EQ(item->text(), name);
    }
    // Every field by a readable name, none by its identifier.
    for (qsizetype i = 0; i < KQWildcardArray().size(); ++i) {
        // Row i of the list has to match entry i of the wildcard array, so a change to the order
        // or number of rows breaks this lookup.
        const KQWildcardRow &field = KQWildcardArray().at(i);
        if (!field.tokenName.isEmpty())
            EXPECT_NE(fields->item(int(i))->text(), field.label);
    }
    // The value is drawn beside the name.
    EXPECT_NE(fields->viewport()->grab(fields->visualItemRect(row("F-Number"))).toImage(), bareRow);

    // Another photo shown the next time: its own values.
    popup->hide();
    // The same photo with its properties cleared plays the part of another one. The list is hidden
    // and opened again because its values are refreshed on opening.
    photo->propertiesDic.clear();
    QTest::mouseClick(content->fieldButton(), Qt::LeftButton);
    EXPECT_EQ(row("F-Number")->data(KQFieldListPopup::ValueRole).toString(), "");
    EXPECT_EQ(fields->viewport()->grab(fields->visualItemRect(row("F-Number"))).toImage(), bareRow);
}

TEST_F(InspectorPanel, aFieldsFormatChosenInItsMenuFillsTheTextInAgainAndUndoes)
{
    const auto text = addText("Made ");
    auto *content = panel()->section<KQTextContentSection>();
    QTest::mouseClick(content->fieldButton(), Qt::LeftButton);
    QListWidget *fields = content->fieldList()->list();
    QListWidgetItem *created = fields->findItems("Date Created", Qt::MatchExactly).value(0);
    ASSERT_NE(created, nullptr);
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(created).center());
    // The text depends on the photo's creation date, so it is kept for comparison instead of being
    // checked against a fixed string. The size check that follows makes sure the field produced
    // something.
    const QString mediumDate = text->textStorage().string();
    ASSERT_GT(mediumDate.size(), QString("Made ").size());

    // "Made " is five characters long, so position 5 is where the date field begins.
    QMenu *menu = content->textBox()->openOptionMenu(5);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    menu->actions().at(2)->trigger(); // MM-dd-yyyy
    const QString dashed = text->textStorage().string();
    EXPECT_TRUE(QRegularExpression("^Made \\d\\d-\\d\\d-\\d{4}$").match(dashed).hasMatch())
        << dashed.toStdString();
    EXPECT_EQ(window->menus().undo->text(), "Undo Change Field Format");

    undo();
    EXPECT_EQ(text->textStorage().string(), mediumDate);
    // The token's index is its chosen format: 0 is the one it was inserted with, and the undo has
    // to restore it along with the visible text.
    EXPECT_EQ(std::get<KQTokenPtr>(text->textArray().at(1))->index(), 0);
    window->menus().redo->trigger();
    EXPECT_EQ(text->textStorage().string(), dashed);
}

TEST_F(InspectorPanel, aProfilesHelveticaShowsTheFontDrawnAndKeepsItsNameUntilAnotherIsChosen)
{
    // The expectations below name the faces of these two families, so they hold only where both
    // are installed.
    if (!KQFontFaces::families().contains("Nimbus Sans") || !KQFontFaces::families().contains("DejaVu Sans"))
        GTEST_SKIP() << "needs Nimbus Sans and DejaVu Sans";
    const auto text = addText("Font");
    ASSERT_EQ(text->fontDic().font.family(), "Helvetica");
    auto *font = panel()->section<KQFontSection>();
    // The pop-up shows the family that is really drawn, while the text goes on storing
    // "Helvetica". The two names differ on purpose until the user picks a family.
    EXPECT_EQ(font->familyPopup()->currentText(), "Nimbus Sans");
    EXPECT_EQ(font->facePopup()->currentText(), "Regular");
    const QRectF before = text->frame();

    // Bold turns to the family's bold face; the family keeps its name, the text its height.
    auto *style = panel()->section<KQColorStyleSection>();
    QTest::mouseClick(style->styleButton(KQColorStyleSection::Bold), Qt::LeftButton);
    EXPECT_EQ(text->fontDic().font.family(), "Helvetica");
    EXPECT_EQ(KQFontFaces::drawnFace(text->fontDic().font), "Bold");
    EXPECT_EQ(
        KQArchivedFont::postScriptName(text->fontDic().font), "Helvetica-Bold"); // as a profile keeps it
    EXPECT_EQ(font->facePopup()->currentText(), "Bold");
    EXPECT_TRUE(style->styleButton(KQColorStyleSection::Bold)->isChecked());
    // Bold letters are wider but the line is as high as before. A changed height would mean that
    // another family had slipped in.
    EXPECT_DOUBLE_EQ(text->frame().height(), before.height());
    EXPECT_GT(text->frame().width(), before.width());
    QTest::mouseClick(style->styleButton(KQColorStyleSection::Italic), Qt::LeftButton);
    EXPECT_EQ(KQFontFaces::drawnFace(text->fontDic().font), "Bold Italic");
    EXPECT_EQ(KQArchivedFont::postScriptName(text->fontDic().font), "Helvetica-BoldItalic");

    // Another family chosen in the pop-up is written as it is named there.
    ASSERT_TRUE(chooseByTyping(font->familyPopup(), "DejaVu Sans"));
    EXPECT_EQ(text->fontDic().font.family(), "DejaVu Sans");
    EXPECT_EQ(font->facePopup()->currentText(), "Book"); // its regular face, whatever the list's order
    // Choosing a family must replace only the family: the size of 36 points is carried over.
    EXPECT_EQ(text->fontDic().font.pointSizeF(), 36);

    // The limit of 40 only keeps the test from hanging should undo never become disabled. The loop
    // normally ends when the history is empty.
    for (int i = 0; i < 40 && window->menus().undo->isEnabled(); ++i)
        undo();
    EXPECT_EQ(text->fontDic().font, KQText::defaultFont());
    EXPECT_EQ(text->frame(), before);
    EXPECT_EQ(font->familyPopup()->currentText(), "Nimbus Sans");
}

TEST_F(InspectorPanel, aGenericFamilyStaysShownAndTheArrowKeysPassIt)
{
    const auto text = addText("Font");
    auto *font = panel()->section<KQFontSection>();
    QComboBox *families = font->familyPopup();
    int tried = 0;
    for (const QString generic : {"Monospace", "Sans Serif", "Serif"}) {
        // findText gives -1 for a missing family. The first and last rows are left out too, since
        // the test needs a neighbour on both sides: it starts one row below and ends one row
        // above.
        const int index = families->findText(generic);
        if (index <= 0 || index + 1 >= families->count())
            continue;
        ++tried;
        SCOPED_TRACE(generic.toStdString());
        families->setFocus();
        // Setting the index only places the starting point. The key press that follows is what
        // chooses the generic family, as a user would.
        families->setCurrentIndex(index + 1);
        QTest::keyClick(families, Qt::Key_Up);
        EXPECT_EQ(text->fontDic().font.family().toStdString(), generic.toStdString());
        // Not the family that stands in for it.
        EXPECT_EQ(families->currentText().toStdString(), generic.toStdString());
        QTest::keyClick(families, Qt::Key_Up);
        // If the box had jumped to the family standing in for the generic one, this second press
        // would start from that row and land somewhere else.
        EXPECT_EQ(families->currentIndex(), index - 1);
        EXPECT_EQ(text->fontDic().font.family().toStdString(), families->currentText().toStdString());
    }
    if (tried == 0)
        GTEST_SKIP() << "the font list has no generic family";
}

TEST_F(InspectorPanel, textToScriptAndBackGivesTheSameLayoutAndEachStepUndoes)
{
    // A single text comes back under every other single watermark: it starts there.
    const auto text = addText("Pattern");
    addText("Front");
    edit()->select({text});
    const QRectF canvasFrame = window->preview()->canvasFrame();
    const double height = text->frame().height();
    // The clones are taken before the first switch, because the text itself is changed in place
    // and could not serve as its own reference.
    QList<KQOverlayPtr> copies;
    for (const KQOverlayPtr &overlay : list().overlays())
        copies << overlay->clone();
    const QString before = archive();
    // A new overlay goes to the front at index 0, so adding "Front" second pushed this text to
    // index 1, the back.
    ASSERT_EQ(list().indexOfOverlay(text.get()), 1);

    QComboBox *popup = panel()->section<KQTextTypeSection>()->typePopup();
    popup->setFocus();
    QTest::keyClick(popup, Qt::Key_Down);
    ASSERT_EQ(text->textType(), 1);
    EXPECT_EQ(list().indexOfOverlay(text.get()), 1); // at the back, which it was
    EXPECT_EQ(text->frame(), canvasFrame);
    // The letter height is stored as a share of the canvas height on a scale of 300. A text 40
    // high on a canvas 600 high gives 40 / 600 * 300 = 20.
    EXPECT_DOUBLE_EQ(text->tileHeight(), height / canvasFrame.height() * 300);
    EXPECT_TRUE(panel()->section<KQTextTypeSection>()->patternSize()->isVisible());
    // The control holds whole numbers and cuts the fraction off: 20.7 shows as 20.
    EXPECT_EQ(panel()->section<KQTextTypeSection>()->patternSize()->value(), int(text->tileHeight()));
    const QString pattern = archive();

    QTest::keyClick(popup, Qt::Key_Up);
    ASSERT_EQ(text->textType(), 0);
    // The layout is what it was but for what the switch keeps in the text for
    // the next one: the ratio it saved, the pattern's letter height and tile size.
    auto *copy = static_cast<KQText *>(copies.at(1).get());
    copy->setOldRatioOfFrameByAlignment(text->oldRatioOfFrameByAlignment());
    copy->setTileHeight(text->tileHeight());
    copy->setTextSizeOfScript(text->textSizeOfScript());
    // Keeps the adjustment above honest: the ratio copied over has to equal the one the untouched
    // clone works out for itself, so a shifted layout cannot hide behind it.
    EXPECT_EQ(copy->oldRatioOfFrameByAlignment(), copy->ratioOfFrameByAlignment());
    EXPECT_EQ(archive(), archiveText(copies));
    EXPECT_EQ(window->menus().undo->text(), "Undo Text Type");

    undo();
    // Each key press is one step, so the first undo brings the pattern back and the second the
    // single text.
    EXPECT_EQ(archive(), pattern);
    EXPECT_EQ(popup->currentIndex(), 1);
    undo();
    // Compared with the unadjusted archive: undo also has to take back the values which switching
    // by hand leaves in the text.
    EXPECT_EQ(archive(), before);
    EXPECT_EQ(popup->currentIndex(), 0);
    EXPECT_FALSE(panel()->section<KQTextTypeSection>()->patternSize()->isVisible());
}

TEST_F(InspectorPanel, aGlowThenAShadowFromTheEffectsWindowMapTheShadowBothWaysAndUndo)
{
    const auto text = addText("Effects");
    const QString plain = archive();
    auto *effects = panel()->section<KQEffectsSection>();
    QTest::mouseClick(effects->effectsButton(), Qt::LeftButton);
    KQEffectsPopup *popup = effects->popup();
    ASSERT_TRUE(popup->isVisible());

    popup->enableBox()->click();
    EXPECT_TRUE(text->isGlowEnable());
    EXPECT_FALSE(text->isShadowEnable());
    // 75 is above the control's maximum. Both the field and the text have to end at 50, so the
    // limit applies to the stored value and not just to what is displayed.
    type(popup->glowBlur(), "75");
    EXPECT_EQ(popup->glowBlur()->field()->text(), "50");
    EXPECT_EQ(text->glowBlur(), 50);

    // Glow and shadow exclude each other: choosing the second segment switches the glow off and
    // the shadow on.
    QTest::mouseClick(popup->segment(1), Qt::LeftButton);
    EXPECT_FALSE(text->isGlowEnable());
    EXPECT_TRUE(text->isShadowEnable());
    // Shown clockwise from up, stored counter-clockwise from the right.
    EXPECT_EQ(popup->shadowAngle()->value(), int(std::fmod(text->shadow().angle() + 90, 360)));
    type(popup->shadowAngle(), "0");
    // The shown angle is the stored one plus 90, modulo 360. Going back, 0 becomes 270, and 200
    // becomes 200 - 90 = 110.
    EXPECT_EQ(text->shadow().angle(), 270.0f);
    type(popup->shadowAngle(), "200");
    EXPECT_EQ(text->shadow().angle(), 110.0f);
    type(popup->shadowOpacity(), "30");
    // QColor rounds the alpha to an integer step, so 0.3 comes back only approximately.
    EXPECT_NEAR(text->shadow().color().alphaF(), 0.3, 1e-3);
    // A new colour keeps the opacity the opacity control shows.
    popup->shadowColor()->chooseColor(Qt::red);
    // rgb() leaves the alpha out, so this compares the hue alone and the next line checks the
    // opacity.
    EXPECT_EQ(text->shadow().color().rgb(), QColor(Qt::red).rgb());
    EXPECT_NEAR(text->shadow().color().alphaF(), 0.3, 1e-3);
    // The stepper wraps round.
    popup->shadowAngle()->field()->setValue(359);
    popup->shadowAngle()->field()->stepUp();
    EXPECT_EQ(popup->shadowAngle()->value(), 0);
    EXPECT_EQ(text->shadow().angle(), 270.0f);

    // The panel shown afresh reads back what the controls set.
    edit()->select({});
    edit()->select({text});
    EXPECT_EQ(popup->shadowAngle()->value(), 0);
    EXPECT_EQ(popup->shadowOpacity()->value(), 30);
    EXPECT_EQ(effects->isVisible(), true);

    // Back through the shadow's settings to the shadow chosen: the glow returns as it was.
    for (int i = 0; i < 20 && text->isShadowEnable(); ++i)
        undo();
    EXPECT_TRUE(text->isGlowEnable());
    EXPECT_EQ(text->glowBlur(), 50);
    EXPECT_EQ(popup->segment(0)->isChecked(), true);
    // isVisibleTo asks whether the control would show if the popup did, so the answer does not
    // depend on the popup being open.
    EXPECT_FALSE(popup->shadowAngle()->isVisibleTo(popup));
    for (int i = 0; i < 20 && window->menus().undo->isEnabled(); ++i)
        undo();
    EXPECT_EQ(archive(), plain);
    EXPECT_FALSE(popup->enableBox()->isChecked());
}

} // namespace

TEST_F(InspectorPanel, automaticColourIsOneUndoableStepThatThePreviewPicksByThePhoto)
{
    const auto text = addText("Auto");
    auto *style = panel()->section<KQColorStyleSection>();
    EXPECT_FALSE(style->automaticBox()->isChecked());
    EXPECT_FALSE(style->darkColorWell()->isEnabled());

    QTest::mouseClick(style->automaticBox(), Qt::LeftButton);
    EXPECT_TRUE(text->isAutoColor());
    EXPECT_TRUE(style->darkColorWell()->isEnabled());
    // The photo is a ramp from grey 40 on the left to 200 on the right: the
    // text in the middle lies on a luma below one half.
    EXPECT_FALSE(text->drawsDarkColor());
    // Emitting the well's signal stands for a choice made in its colour dialog, without opening
    // one.
    emit style->darkColorWell()->colorChosen(QColor(Qt::red));
    EXPECT_EQ(text->autoDarkColor(), QColor(Qt::red));
    EXPECT_EQ(text->fontDic().foregroundColor, QColor(Qt::white)) << "the light colour stays";

    // One step for the dark colour and one for the check box. Ticking the box must therefore
    // record a single step, or automatic colour would still be on here.
    undo(2);
    EXPECT_FALSE(text->isAutoColor());
    EXPECT_FALSE(style->automaticBox()->isChecked());
    EXPECT_EQ(text->autoDarkColor(), QColor(Qt::black));
}

TEST_F(InspectorPanel, aWatermarkWithAnEmptyFieldShowsABadgeNamingIt)
{
    addText("Plain");
    const auto stamped = addText("Stamp");
    // The pieces are set on the model directly, so the preview has to be reloaded before it can
    // work out which fields are empty.
    stamped->setTextArray(
        {QStringLiteral("Shot "), KQWildcardToken(10), QStringLiteral(" "), KQWildcardToken(2)});
    window->preview()->reloadOverlays();
    QList<QLabel *> shown;
    // The lookup by object name returns hidden badges as well, so only the visible ones are
    // collected. "Plain" has no field and must not add one.
    for (QLabel *badge : window->preview()->findChildren<QLabel *>("emptyFieldBadge")) {
        if (badge->isVisible())
            shown << badge;
    }
    ASSERT_EQ(shown.size(), 1) << "the photo has no shooting date; its name is never empty";
    // The text holds two fields but only one is named, so a field that has a value stays out of
    // the tooltip.
    EXPECT_EQ(shown[0]->toolTip(), "Empty on this photo: DATE");
    // The badge starts at or beyond the text's right edge and does not cover it. The edge is cut
    // to a whole pixel because widget positions are integers.
    EXPECT_GE(shown[0]->x(), int(stamped->frame().right()));

    list().removeOverlay(stamped.get());
    window->preview()->reloadOverlays();
    // The same label is asked again after the reload, so the preview has to keep it and hide it
    // when its watermark goes.
    EXPECT_FALSE(shown[0]->isVisible());
}
