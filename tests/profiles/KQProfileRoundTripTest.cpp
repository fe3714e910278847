/*
 * Checks that a layout mixing texts, a group and pictures survives saving and reading down to the
 * drawn pixels, and that archives written by a script are understood as well. The first test
 * builds the layout, saves it, compares the decoded fields, then applies the package through a
 * manager and draws original and result side by side. The second decodes script-made files and
 * compares them with fixed numbers, so an error that the program's own writer and reader share
 * would still show. Both read on a canvas for 5 photos and expect entries for each of them.
 */
#include "core/KQLayout.h"
#include "core/KQOverlayManager.h"
#include "naming/KQNumberToken.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "platform/KQBitmapContext.h"
#include "profiles/KQProfileCoding.h"
#include "profiles/KQProfilePackage.h"
#include "tests/profiles/ProfileTestSupport.h"
#include "tests/profiles/archive/ArchiveTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "text/KQInfoStamp.h"
#include "text/KQText.h"
#include "text/KQWildcard.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace ProfileTest;

namespace {

// Handed to KQWildcardToken as plain numbers, so they hold only as long as its rows keep their
// order.
constexpr qsizetype FileNameRow = 2, CounterRow = 5, ShootingDateRow = 10;

// The index counts from 0 and the file name from 1, padded to four digits: index 0 gives
// "IMG_0001.jpg" and index 4 gives "IMG_0005.jpg".
KQPhotoPtr photoAt(qint64 index)
{
    auto photo = std::make_shared<KQPhoto>();
    photo->path = QStringLiteral("/photos/IMG_%1.jpg").arg(index + 1, 4, 10, QChar('0'));
    photo->setIndex(index);
    photo->setPhotoSize({1200, 960});
    return photo;
}

// Takes the watermark's anchor, ratio and offsets where it stands, so that
// placing it by ratio puts it back there.
template<class T> std::shared_ptr<T> placed(std::shared_ptr<T> overlay)
{
    overlay->updateAlignmentAndRatio(canvas(0));
    overlay->updateOffsetPixel(canvas(0));
    return overlay;
}

// The pieces are resolved for photo 0 and set the final text; callers pass "x" as a mere starting
// string. The frame is fitted last because it depends on both the style and the text.
std::shared_ptr<KQText> text(
    const QString &string, const KQTokenPieces &pieces, const KQTextStyle &attributes)
{
    auto text = std::make_shared<KQText>(string, canvas(0), canvas(0).canvasFrame);
    text->setFontDic(attributes);
    text->updateTextString(photoAt(0), pieces, false);
    text->updateTextFrame();
    return text;
}

// The layout of the tests below, every number one that single precision
// holds: [a text with fields and every effect but glow, a group of an info
// stamp and a user picture, a built-in sticker, a user picture, a glowing
// pattern], each with entries for 3 photos.
QList<KQOverlayPtr> fullLayout(const QString &logo, const QString &photo, const QString &sticker)
{
    // The characters have a stroke of their own (-2, blue), apart from the stroke effect of the
    // overlay further down (3, white). With different values, a mix-up of the two on reading would
    // show.
    KQTextStyle styled;
    styled.font = QFont("Helvetica", 36, QFont::Bold);
    styled.foregroundColor = QColor::fromRgbF(1, 1, 1, 1);
    styled.strokeWidth = -2;
    styled.strokeColor = QColor::fromRgbF(0, 0, 1, 1);
    styled.underlineStyle = 1;
    styled.underlineColor = QColor::fromRgbF(1, 0, 0, 1);
    styled.strikethroughStyle = 2;
    styled.strikethroughColor = QColor::fromRgbF(0, 1, 0, 1);

    // Plain strings and fields alternate, so the order of the pieces is tested along with their
    // kinds.
    auto fields = text("x",
        {QString("Photo "), KQWildcardToken(FileNameRow), QString(" #"), KQWildcardToken(CounterRow)},
        styled);
    fields->setTextAlignment(KQTextAlignmentCenter);
    fields->setStrokeEnable(true);
    fields->setStrokeWidth(3);
    fields->setStrokeColor(QColor::fromRgbF(1, 1, 1, 1));
    fields->setShadowEnable(true);
    fields->setShadow(KQShadow(QColor::fromRgbF(1, 0, 0, 0.75f), 4, 30, 12));
    fields->setAngle(0.25);
    fields->setOpacity(0.75);
    // The frame is moved before placed() runs, because placed() takes ratio and offsets from it. A
    // move after that call would leave them describing the old spot.
    fields->setFrame(fields->frame().translated(-200, -250));
    placed(fields);

    KQTextStyle plain;
    plain.font = QFont("Helvetica", 36);
    plain.foregroundColor = QColor::fromRgbF(1, 1, 0, 1);
    auto stamp = text("x", {KQWildcardToken(ShootingDateRow), QString(" ©")}, plain);
    // Only the position is chosen here; the size stays as fitted to the text.
    stamp->setFrame(QRectF(100, 600, stamp->frame().width(), stamp->frame().height()));
    auto groupLogo = std::make_shared<KQImage>(logo);
    groupLogo->setFromFinder(true);
    groupLogo->setOldPath(logo);
    groupLogo->setFrame(QRectF(100, 650, 120, 60));
    // The members get their own ratios before they are grouped, and the group is then placed as a
    // whole.
    placed(stamp);
    placed(groupLogo);
    auto group = placed(KQGroup::groupOverlayWithOverlays({stamp, groupLogo}, canvas(0)));
    group->updateOverlayOpacity(1);

    // Without the Finder mark this one is not copied into the package, and reading has to find it
    // in its original folder.
    auto builtIn = std::make_shared<KQImage>(sticker);
    builtIn->setFrame(QRectF(750, 550, 100, 200));
    builtIn->setAngle(-0.5);
    builtIn->setOpacity(0.5);
    auto user = std::make_shared<KQImage>(photo);
    user->setFromFinder(true);
    user->setOldPath(photo);
    user->setFrame(QRectF(600, 100, 150, 150));

    // Type 1 makes the text a repeated pattern, and its frame is the whole canvas.
    auto pattern = text("x", {QString("© Ovelin")}, plain);
    pattern->setTextType(1);
    pattern->setFrame(canvas(0).canvasFrame);
    pattern->setGlowEnable(true);
    pattern->setGlowColor(QColor(0, 0, 0, 128));
    pattern->setGlowBlur(8);
    pattern->setGlowWidth(12);
    pattern->setTileHeight(40);
    pattern->setTileSpace(30);
    // A point away from zero, so that an origin lost in the file would not pass for the right one.
    pattern->setScriptOrigin({0.25, -0.5});
    pattern->setAngle(0.5);
    pattern->setOpacity(0.25);

    const QList<KQOverlayPtr> layout {fields, group, placed(builtIn), placed(user), placed(pattern)};
    // The entries are filled after every overlay has been placed.
    for (const KQOverlayPtr &overlay : layout)
        overlay->fillPhotoEntries(3);
    // The loop above reaches only the top level, so the members of the group need their own pass.
    for (const KQOverlayPtr &member : group->overlaysOfGroup())
        member->fillPhotoEntries(3);
    return layout;
}

// What a batch run draws for photo index on a 600 × 480 output.
QImage output(const QList<KQOverlayPtr> &overlays, qint64 index)
{
    // The output is half the size of photoAt()'s 1200 × 960 photo in both directions, so its shape
    // is the same. The check is an EXPECT because gtest's ASSERT cannot be used in a function that
    // returns an image.
    const std::optional<KQLayoutContext> context
        = KQLayoutContext::forOutputImage(canvas(5), index, QSizeF(600, 480), 1200);
    EXPECT_TRUE(context);
    // Laying out works on a copy, because the same overlays are drawn again for the next photo and
    // must not carry over what this one changed.
    KQLayout layout = KQLayout(overlays, *context).copy();
    layout.layOutPhoto(index, photoAt(index), false);
    const std::unique_ptr<KQBitmapContext> surface = KQCreateBitmapContext(600, 480);
    layout.drawOverlays(surface->painter());
    return surface->takeImage();
}

// Counts each pixel that is not fully transparent, however faint.
qsizetype paintedPixels(const QImage &image)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

} // namespace

TEST(KQProfileRoundTrip, keepsEveryFieldAndDrawsTheSameOutputsOnEveryPhoto)
{
    // The overlays carry entries for 3 photos and are saved on a canvas for 3, but everything
    // below reads and draws for 5.
    ProfileFolders folders;
    const QList<KQOverlayPtr> original = fullLayout(folders.logo, folders.photo, folders.sticker);
    KQProfileSaveRequest request {.name = "Everything",
        .overlays = original,
        .context = canvas(3),
        .photoIndex = 0,
        .photo = photoAt(0)};
    const KQProfileSaveResult saved = KQProfilePackage::saveProfile(request, folders.locations);
    ASSERT_TRUE(saved.isSaved()) << saved.message.toStdString();
    EXPECT_TRUE(saved.warnings.isEmpty()) << saved.warnings.join('\n').toStdString();
    // The picture inside the group is copied too.
    EXPECT_EQ(QDir(saved.packagePath + "/Stickers").entryList(QDir::Files, QDir::Name),
        (QStringList {"Stickers_0.png", "Stickers_1.png"}));

    // The package is named by the first argument, so the folder in the options stays empty.
    const KQDecodedLayout read = KQProfilePackage::readProfile(saved.packagePath,
        {.layout = canvas(5),
            .userDataFolder = folders.locations.userDataFolder,
            .resourceFolder = folders.locations.resourceFolder,
            .packageFolder = {},
            .tokenContext = {}});
    ASSERT_TRUE(read.isReadable()) << read.reason.toStdString();
    // A different count has to stop the test, since the loop and the fixed positions below index
    // both lists alike.
    ASSERT_EQ(read.overlays.size(), original.size());
    for (qsizetype i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        expectSameWatermark(*read.overlays[i], *original[i]);
        expectEntriesForEveryPhoto(*read.overlays[i], 5);
    }
    // Position 4 is the pattern. Its one origin is expected once for each of the 5 photos.
    const auto *pattern = static_cast<const KQText *>(read.overlays[4].get());
    EXPECT_EQ(pattern->scriptOriginArray(), QList<QPointF>(5, QPointF(0.25, -0.5)));
    const auto *group = static_cast<const KQGroup *>(read.overlays[1].get());
    // Copies are numbered in layout order, going into groups: the logo in the group at position 1
    // gets 0, and the user picture at position 3 gets 1.
    EXPECT_EQ(static_cast<const KQImage *>(group->overlaysOfGroup()[1].get())->imagePath(),
        saved.packagePath + "/Stickers/Stickers_0.png");
    EXPECT_EQ(static_cast<const KQImage *>(read.overlays[2].get())->imagePath(), folders.sticker);

    // The second way in: applying through a manager as the editor does, which the drawing
    // comparison below relies on.
    KQOverlayManager manager;
    KQProfilePackage::performProfile(saved.packagePath + "/Everything.jpg", manager,
        {.context = canvas(5), .photo = photoAt(0), .locations = folders.locations, .tokenContext = {}});
    const QList<KQOverlayPtr> applied = manager.overlays();
    ASSERT_EQ(applied.size(), original.size());
    // The original has entries for photos 0 to 2 only. Photos 3 and 4 show that an overlay without
    // an entry for a photo is drawn like the one read from the file.
    for (qint64 photo = 0; photo < 5; ++photo) {
        SCOPED_TRACE(photo);
        const QImage expected = output(original, photo);
        const QImage actual = output(applied, photo);
        // Two blank images would be equal, so at least a quarter of the output, more than 72000
        // pixels, has to be painted.
        EXPECT_GT(paintedPixels(expected), 600 * 480 / 4);
        // Runs only when the comparison fails, as gtest evaluates the message just then. It prints
        // the first 7 differing pixels and returns the count of all of them: with 10 differences,
        // 7 lines appear and the message says 10.
        EXPECT_TRUE(actual == expected) << "differing pixels: " << [&] {
            qsizetype n = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 600; ++x)
                    if (actual.pixel(x, y) != expected.pixel(x, y) && ++n < 8)
                        std::cerr << x << "," << y << " " << std::hex << actual.pixel(x, y) << " "
                                  << expected.pixel(x, y) << std::dec << "\n";
            return n;
        }();
        // Keeps the pictures of the last photo for looking at by eye when the variable names a
        // folder. The folder has to exist, since saving an image creates none. A preview from an
        // earlier run stays as it was, because QFile::copy does not overwrite.
        if (photo == 4 && !qEnvironmentVariableIsEmpty("OVELIN_KEEP_TEST_IMAGES")) {
            expected.save(qEnvironmentVariable("OVELIN_KEEP_TEST_IMAGES") + "/profile-original.png");
            actual.save(qEnvironmentVariable("OVELIN_KEEP_TEST_IMAGES") + "/profile-applied.png");
            QFile::copy(saved.packagePath + "/Everything.jpg",
                qEnvironmentVariable("OVELIN_KEEP_TEST_IMAGES") + "/profile-preview.jpg");
        }
    }
}

TEST(KQProfileRoundTrip, readsProfilesWrittenInThePlatformsFormsInBinaryAndXml)
{
    TemporaryFolder folder;
    // The script has to leave both files in this folder, as the loop below reads them from there.
    runArchiveScript({"profile", folder.path()});
    // One set of expectations serves both encodings, so the two files have to decode to the same
    // layout.
    for (const char *file : {"profile.bplist", "profile.xml"}) {
        SCOPED_TRACE(file);
        // The two folders are made-up roots. Only the resulting path strings are compared, and
        // they show which root a picture was resolved against.
        const KQDecodedLayout layout = KQProfileCoding::decodeLayout(readFile(folder.filePath(file)),
            {.layout = canvas(5),
                .userDataFolder = "/data",
                .resourceFolder = "/res",
                .packageFolder = {},
                .tokenContext = {}});
        ASSERT_TRUE(layout.isReadable()) << layout.reason.toStdString();
        ASSERT_EQ(layout.overlays.size(), 4);
        for (const KQOverlayPtr &overlay : layout.overlays)
            expectEntriesForEveryPhoto(*overlay, 5);

        // The file holds a group, a pattern, a sticker and a user picture, in this order. A failed
        // cast gives null, which the assertion catches before the pointer is used.
        const auto *group = dynamic_cast<const KQGroup *>(layout.overlays[0].get());
        ASSERT_TRUE(group);
        EXPECT_FLOAT_EQ(float(group->angle()), 0.5f);
        // Comparing with == works for numbers such as 0.05 because QRectF allows for tiny rounding
        // differences.
        EXPECT_EQ(group->ratioOfFrameByAlignment(), QRectF(0.05, 0.05, 0.5, 0.2));
        ASSERT_EQ(group->overlaysOfGroup().size(), 2);
        const auto *stamp = dynamic_cast<const KQText *>(group->overlaysOfGroup()[0].get());
        ASSERT_TRUE(stamp);
        expectEntriesForEveryPhoto(*stamp, 5);

        // Text attributes in the platform's forms.
        const KQTextStyle &style = stamp->fontDic();
        EXPECT_EQ(style.font.pointSizeF(), 36);
        EXPECT_EQ(style.font.weight(), QFont::Bold);
        EXPECT_EQ(style.foregroundColor, QColor::fromRgbF(1, 1, 1));
        EXPECT_EQ(style.strokeWidth, -2);
        EXPECT_EQ(style.strokeColor, QColor::fromRgbF(0, 0, 1));
        EXPECT_EQ(style.underlineStyle, 1);
        EXPECT_EQ(style.underlineColor, QColor::fromRgbF(1, 0, 0));
        EXPECT_EQ(style.strikethroughStyle, 2);
        EXPECT_EQ(style.strikethroughColor, QColor::fromRgbF(0, 1, 0));
        // The string is joined from the four pieces checked below: "Photo ", the name field shown
        // as "{NAME}", a space, and the counter shown as "01".
        EXPECT_EQ(stamp->textStorage().string(), "Photo {NAME} 01");
        // A single run has to cover the whole string, fields included, with the same attributes as
        // the overlay's style.
        ASSERT_EQ(stamp->textStorage().runs().size(), 1);
        expectSameAttributes(stamp->textStorage().runs()[0].attributes, style);
        EXPECT_EQ(stamp->textStorage().alignment(), KQTextAlignmentCenter);
        EXPECT_EQ(stamp->textAlignment(), KQTextAlignmentCenter);

        // Effects, packed colours and the shadow.
        EXPECT_TRUE(stamp->isStrokeEnable());
        EXPECT_FALSE(stamp->isGlowEnable());
        EXPECT_TRUE(stamp->isShadowEnable());
        EXPECT_EQ(stamp->strokeWidth(), 3);
        EXPECT_EQ(stamp->strokeColor(), QColor::fromRgbF(1, 1, 1, 1));
        // The glow is off, yet its colour is read, so it is there again when the effect is
        // switched on.
        EXPECT_EQ(stamp->glowColor(), QColor(0, 255, 0, 255));
        EXPECT_EQ(stamp->shadow().color(), QColor::fromRgbF(1, 0, 0, 0.75f));
        EXPECT_EQ(stamp->shadow().blur(), 4);
        EXPECT_EQ(stamp->shadow().angle(), 30);
        EXPECT_EQ(stamp->shadow().offset(), 12);
        EXPECT_EQ(stamp->limitRectRatio(), QRectF(-0.2, -0.25, 0.6, 0.5));
        EXPECT_EQ(stamp->centerRatioOfFrame(), QRectF(-0.2, -0.25, 0.6, 0.5));
        EXPECT_EQ(stamp->textImage(), QImage());

        // Fields with fresh menus, whatever menu the file held.
        const KQTokenPieces &pieces = stamp->textArray();
        // The count is asserted before the pieces are indexed. std::get throws when a piece is of
        // the other kind, so each access below also checks whether it is a string or a field.
        ASSERT_EQ(pieces.size(), 4);
        EXPECT_EQ(std::get<QString>(pieces[0]), "Photo ");
        const KQTokenPtr name = std::get<KQTokenPtr>(pieces[1]);
        EXPECT_EQ(name->kind(), KQTokenKind::Name);
        EXPECT_EQ(name->name(), "NAME");
        EXPECT_EQ(name->usingLocal(), KQTokenInInfoStamp);
        EXPECT_EQ(std::get<QString>(pieces[2]), " ");
        const KQTokenPtr counter = std::get<KQTokenPtr>(pieces[3]);
        EXPECT_EQ(counter->kind(), KQTokenKind::Number);
        EXPECT_EQ(counter->showName(), "01");
        // A newly made number token supplies the expected menu, so the test holds even when the
        // entries of that menu change.
        EXPECT_EQ(counter->tokenMenu(), KQNumberToken().tokenMenu());

        const auto *logo = dynamic_cast<const KQImage *>(group->overlaysOfGroup()[1].get());
        ASSERT_TRUE(logo);
        // The path is rebuilt under the given user data folder, whereas the old path below comes
        // back as the place the picture was first taken from, on whatever machine that was.
        EXPECT_EQ(logo->imagePath(), "/data/Ovelin/My Profiles/Foreign.ovlt/Stickers/Stickers_0.png");
        EXPECT_EQ(logo->oldPath(), "/Users/someone/Pictures/logo.png");

        const auto *pattern = dynamic_cast<const KQText *>(layout.overlays[1].get());
        ASSERT_TRUE(pattern);
        EXPECT_TRUE(pattern->isRepeatedPatternText());
        // The pattern takes the canvas it is read on as its frame.
        EXPECT_EQ(pattern->frame(), canvas(5).canvasFrame);
        EXPECT_EQ(pattern->scriptOriginArray(), QList<QPointF>(5, QPointF(0.25, -0.5)));
        EXPECT_EQ(pattern->tileSpace(), 40);
        EXPECT_EQ(pattern->textSizeOfScript(), QSizeF(120, 40));
        EXPECT_EQ(pattern->textStorage().string(), "© Ovelin");

        const auto *sticker = dynamic_cast<const KQImage *>(layout.overlays[2].get());
        ASSERT_TRUE(sticker);
        // A picture without the Finder mark is looked up under the resource folder instead of the
        // user's.
        EXPECT_FALSE(sticker->isFromFinder());
        EXPECT_EQ(sticker->imagePath(), "/res/Stickers/star.png");
        EXPECT_EQ(sticker->wmAlignment(), KQAlignmentBottomRight);
        // The offsets belong to the bottom right anchor and are negative here. The half pixel in
        // -80.5 shows that they are not rounded to whole numbers.
        EXPECT_EQ(sticker->xPixel(), -100);
        EXPECT_EQ(sticker->yPixel(), -80.5);
        const auto *photo = dynamic_cast<const KQImage *>(layout.overlays[3].get());
        ASSERT_TRUE(photo);
        // The second user picture lies outside the group and still resolves into the same package
        // folder, under the next number.
        EXPECT_EQ(photo->imagePath(), "/data/Ovelin/My Profiles/Foreign.ovlt/Stickers/Stickers_1.png");
    }
}
