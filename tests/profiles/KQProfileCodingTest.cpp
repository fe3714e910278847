/*
 * Saves overlays with KQProfileCoding and reads them back, comparing the result with what went in.
 * Two other routes go round one half of that trip: archives put together by hand with
 * ArchiveBuilder hold data the encoder would not write, and archivedObjects or the archive script
 * look at stored values without the decoder. The helpers picture, encode, decode and profileWith
 * carry the setup the tests share. Most tests end in a KQDecodedLayout, which holds either
 * overlays or a reason for having none.
 */
#include "profiles/KQProfileCoding.h"

#include "core/KQLayout.h"
#include "core/KQPhoto.h"
#include "core/KQShadow.h"
#include "naming/KQDateShootingToken.h"
#include "naming/KQNumberToken.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "profiles/KQVersionInfo.h"
#include "profiles/archive/KQArchiveClassRegistry.h"
#include "profiles/archive/KQKeyedArchiver.h"
#include "profiles/archive/KQKeyedUnarchiver.h"
#include "tests/profiles/ProfileTestSupport.h"
#include "tests/profiles/archive/ArchiveTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "text/KQInfoStamp.h"
#include "text/KQText.h"
#include "text/KQWildcard.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <functional>
#include <gtest/gtest.h>

using namespace ProfileTest;

namespace {

// Makes the standard picture of these tests. The frame is set before the two updates, because
// ratio, alignment and pixel offset have to match it; a test that wants other values overwrites
// them afterwards. An old path is set just for a picture from Finder, so other pictures are
// expected to come back with an empty one.
std::shared_ptr<KQImage> picture(const QString &path, bool isFromFinder)
{
    auto image = std::make_shared<KQImage>(path);
    image->setFromFinder(isFromFinder);
    if (isFromFinder)
        image->setOldPath(path);
    image->setFrame(QRectF(100, 80, 200, 100));
    image->updateAlignmentAndRatio(canvas(0));
    image->updateOffsetPixel(canvas(0));
    return image;
}

// A failed encoding is recorded with its reason and empty bytes are returned, so the caller goes
// on and fails at its own checks. ASSERT_TRUE cannot be used here, since it returns without a
// value and this function has one.
QByteArray encode(const QList<KQOverlayPtr> &overlays)
{
    QString error;
    const std::optional<QByteArray> data
        = KQProfileCoding::encodeLayout(overlays, KQVersionInfo::current(), &error);
    EXPECT_TRUE(data) << error.toStdString();
    return data.value_or(QByteArray());
}

// Decodes for a canvas with the given number of photos. "/data" and "/resources" are mere prefixes
// that the tests expect to see again in picture paths; nothing has to exist there. With no package
// folder given, pictures are looked for under those two.
KQDecodedLayout decode(const QByteArray &data, qint64 photos = 1, const QString &packageFolder = {})
{
    return KQProfileCoding::decodeLayout(data,
        {.layout = canvas(photos),
            .userDataFolder = "/data",
            .resourceFolder = "/resources",
            .packageFolder = packageFolder,
            .tokenContext = {}});
}

// A profile archive with overlays (element references) as its watermark list.
QByteArray profileWith(ArchiveBuilder &b, const QVariant &overlays)
{
    // The root dictionary gets the overlay manager as its single entry, while encode writes a
    // second entry beside it. Tests that expect such an archive to be readable thus also show that
    // the manager alone is enough.
    const QVariant manager = b.obj({{"overlays", overlays}}, {"KQOverlayManager"});
    const QVariant root
        = b.obj({{"NS.keys", QVariantList {b.add("overlayManager")}}, {"NS.objects", QVariantList {manager}}},
            {"NSDictionary"});
    return KQPropertyList::writeBinary(b.archive(root)).value_or(QByteArray());
}

} // namespace

// Checks a shadow twice: first the raw numbers in the archive, then the overlay decoded from them.
// A change to both encoder and decoder that still round-trips would be caught by the first half.
TEST(KQProfileCoding, storesShadowsWithTruncatedNumbersAndReadsThemBack)
{
    struct Case
    {
        // The values set on the shadow come first, the integers expected in the archive after
        // them. Red sits in the lowest byte of the stored colour, green in the next and blue in
        // the third; alpha has a key of its own.
        QColor color;
        float blur, angle, offset;
        qint64 storedColor, storedBlur, storedAngle, storedOffset;
    };
    // Fractions are cut off towards zero, not rounded: 4.7 is stored as 4, and -30.9 as -30 where
    // rounding down would give -31. Colour parts are cut as well: 0.999 × 255 is about 254.7 and
    // gives 254, 0.5 × 255 is 127.5 and gives 127, so the third colour is 254 + 127 × 256 = 32766.
    const Case cases[] = {
        {QColor::fromRgbF(1, 0, 0, 0.5), 4.7f, 45, 10, 255, 4, 45, 10},
        {QColor::fromRgbF(0, 0, 1, 1), 5, -30.9f, 12.99f, 255 << 16, 5, -30, 12},
        {QColor::fromRgbF(0.999f, 0.5f, 0, 0.25), 0.5f, 359.5f, 0, 254 + (127 << 8), 0, 359, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedColor);
        auto image = picture("/p.png", false);
        image->setShadow(KQShadow(c.color, c.blur, c.angle, c.offset));
        const QByteArray data = encode({image});

        // Reads the stored shadow objects straight from the archive, so a mistake in the decoder
        // cannot hide one in the encoder.
        const QList<QVariantMap> shadows = archivedObjects(data, "KQShadow");
        ASSERT_EQ(shadows.size(), 1);
        EXPECT_EQ(shadows[0].value("color"), QVariant(c.storedColor));
        EXPECT_EQ(shadows[0].value("blur"), QVariant(c.storedBlur));
        EXPECT_EQ(shadows[0].value("angle"), QVariant(c.storedAngle));
        EXPECT_EQ(shadows[0].value("offset"), QVariant(c.storedOffset));
        // Alpha is the one number not cut to an integer. It is compared at float precision,
        // widened to double, because that is the precision it is stored with.
        EXPECT_EQ(shadows[0].value("alpha").toDouble(), double(float(c.color.alphaF())));

        const KQDecodedLayout layout = decode(data);
        ASSERT_EQ(layout.overlays.size(), 1);
        expectSameOverlay(*layout.overlays[0], *image);
    }
}

// A profile holds one layout per picture, not one per photo. Saved with 3 photos and read with 5,
// it must give 5 equal entries made from the picture's own values, and with no photo it must give
// none.
TEST(KQProfileCoding, givesEveryPhotoOfTheListTheSameLayoutOfAPicture)
{
    auto image = picture("/resources/Stickers/star.png", false);
    // Values unlike the defaults, so that a key left out on writing or reading shows up in the
    // comparison.
    image->setAngle(0.3);
    image->setOpacity(0.45);
    image->setCenterRatioOfFrame(QRectF(0.1, -0.2, 0.5, 0.25));
    image->setOldRatioOfFrameByAlignment(QRectF(0.01, 0.02, 0.3, 0.4));
    image->setOldXPixel(12.5);
    image->setOldYPixel(-3.25);
    // Saved while 3 photos were loaded, each with a layout of its own.
    image->fillPhotoEntries(3);
    // Entries that differ from each other and from the picture's own offset. Were they carried
    // through the archive, the check that all 5 photos have the same layout would fail.
    image->setXPixelArray({1, 2, 3});

    const KQDecodedLayout layout = decode(encode({image}), 5);
    ASSERT_TRUE(layout.isReadable()) << layout.reason.toStdString();
    ASSERT_EQ(layout.overlays.size(), 1);
    const auto *read = dynamic_cast<const KQImage *>(layout.overlays[0].get());
    ASSERT_TRUE(read);
    expectSameOverlay(*read, *image);
    expectEntriesForEveryPhoto(*read, 5);
    // The path is unchanged because decode names "/resources" as the resource folder, which is
    // where the stored path already points.
    EXPECT_EQ(read->imagePath(), "/resources/Stickers/star.png");
    EXPECT_FALSE(read->isFromFinder());
    EXPECT_TRUE(read->imageName().isEmpty());
    EXPECT_TRUE(read->oldPath().isEmpty());
    // The tracker keeps a frame of its own, which has to follow the decoded one.
    EXPECT_EQ(read->tracker().frame(), read->frame());

    // Without photos the picture itself still loads; just its per-photo lists stay empty.
    const KQDecodedLayout none = decode(encode({image}), 0);
    ASSERT_EQ(none.overlays.size(), 1);
    EXPECT_TRUE(none.overlays[0]->xPixelArray().isEmpty());
}

// The frame of a decoded picture follows from its stored ratio and the canvas it is read for, not
// from the stored frame. A width ratio of 0.5, for example, gives 250 pixels on this canvas of 500
// × 400.
TEST(KQProfileCoding, placesAPictureOnTheCanvasItIsReadFor)
{
    auto image = picture("/p.png", false);
    // Taken before encoding, while it still belongs to the canvas the picture was made on.
    const QRectF ratio = image->ratioOfFrameByAlignment();
    KQProfileDecodingContext context {.layout = canvas(1),
        .userDataFolder = {},
        .resourceFolder = "/r",
        .packageFolder = {},
        .tokenContext = {}};
    // Replaces the canvas frame alone; the rest of the context stays as the helper made it.
    context.layout.canvasFrame = QRectF(0, 0, 500, 400);
    const KQDecodedLayout layout = KQProfileCoding::decodeLayout(encode({image}), context);
    ASSERT_EQ(layout.overlays.size(), 1);
    expectSameRect(layout.overlays[0]->frame(),
        QRectF(ratio.x() * 500, ratio.y() * 400, ratio.width() * 500, ratio.height() * 400), 1e-9);
}

// Stored paths come from another machine or folder, so just their last parts are used and joined
// to the folders of the current context. Which path counts depends on the origin: the image path
// for a built-in sticker, the image name for a picture from Finder.
TEST(KQProfileCoding, findsPicturesByTheLastComponentsOfTheirStoredPaths)
{
    TemporaryFolder folder;
    // The folder's name differs from the "Trip.ovlt" in the stored paths, which shows that a
    // picture in the package is found without its old package name.
    const QString package = folder.filePath("Renamed.ovlt");
    ASSERT_TRUE(QDir().mkpath(package + "/Stickers"));
    // The sole sticker in the package. Stickers_0.png is therefore found there, while
    // Stickers_1.png falls back to the user data folder.
    writePicture(package + "/Stickers/Stickers_0.png", {4, 4}, Qt::red);

    struct Case
    {
        const char *imagePath;
        const char *imageName;
        bool isFromFinder;
        QString packageFolder;
        QString expected;
    };
    // In the first row "Stickers/star.png" is what remains of the path, and it is joined to
    // "/resources". In the second "Trip.ovlt/Stickers/Stickers_0.png" ends up below
    // "/data/Ovelin/My Profiles", though no such file exists. A last component of ".." would lead
    // out of the folder, so it gives an empty path, as does an empty name.
    const Case cases[] = {
        {"/Applications/Other.app/Resources/Stickers/star.png", "", false, {},
            "/resources/Stickers/star.png"},
        {"/home/a/logo.png", "/old/My Profiles/Trip.ovlt/Stickers/Stickers_0.png", true, {},
            "/data/Ovelin/My Profiles/Trip.ovlt/Stickers/Stickers_0.png"},
        // The package being read wins, whatever it was called when saved.
        {"/home/a/logo.png", "/old/My Profiles/Trip.ovlt/Stickers/Stickers_0.png", true, package,
            package + "/Stickers/Stickers_0.png"},
        {"/home/a/logo.png", "/old/My Profiles/Trip.ovlt/Stickers/Stickers_1.png", true, package,
            "/data/Ovelin/My Profiles/Trip.ovlt/Stickers/Stickers_1.png"},
        {"/home/a/logo.png", "/x/../Stickers/..", true, package, ""},
        {"/home/a/logo.png", "", true, package, ""},
        {"..", "", false, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.imageName);
        auto image = picture(c.imagePath, c.isFromFinder);
        image->setImageName(c.imageName);
        const KQDecodedLayout layout = decode(encode({image}), 1, c.packageFolder);
        ASSERT_EQ(layout.overlays.size(), 1);
        const auto *read = static_cast<const KQImage *>(layout.overlays[0].get());
        EXPECT_EQ(read->imagePath(), c.expected);
        // The stored name and old path come back as they were written; only the path to load from
        // is worked out anew.
        EXPECT_EQ(read->imageName(), c.imageName);
        EXPECT_EQ(read->oldPath(), c.isFromFinder ? c.imagePath : "");
    }
}

// The show name and place of use of a token survive the archive. Its menu is made afresh from the
// decoding context, and the chosen index goes back to 0 whatever it was when saved.
TEST(KQProfileCoding, readsTokensWithTheirStoredNamesAFreshMenuAndIndexZero)
{
    KQDateShootingToken date;
    date.setShowName("2024-05-01");
    date.setUsingLocal(KQTokenInInfoStamp);
    // An index other than 0, so that the reset on reading can be seen.
    date.setIndex(3);
    KQNumberToken number;
    number.setName("COUNTER");
    number.setShowName("001");

    KQKeyedArchiver archiver;
    // Makes the callback that writes one token. It holds the token by reference, so date and
    // number have to outlive the encodeObject calls.
    const auto write = [](const KQToken &token) {
        return [&token](KQKeyedArchiver &coder) { KQProfileCoding::encodeToken(coder, token); };
    };
    archiver.encodeObject("date", {"KQDateShootingToken", "KQToken"}, write(date));
    archiver.encodeObject("number", {"KQNumberToken", "KQToken"}, write(number));
    // Writes a valid token under a class name that has no token class, with KQToken still in its
    // chain. The content is fine, so it is the name that must make the decoder give nothing.
    archiver.encodeObject("unknown", {"KQFutureToken", "KQToken"}, write(number));
    const std::optional<QByteArray> data = archiver.encodedData();
    ASSERT_TRUE(data);

    // The year differs from the 2024 in the stored show name. Finding 2023 in the menu shows that
    // it was built from this moment rather than from the show name.
    const QDateTime moment(QDate(2023, 2, 1), QTime(10, 20));
    KQKeyedUnarchiver unarchiver(*data);
    // Decodes the object at a key by its base class KQToken. The pointer stays null when no token
    // comes out of it, which is what the last check relies on.
    const auto tokenAt = [&](const char *key) {
        KQTokenPtr token;
        unarchiver.decodeObject(key, "KQToken", [&](KQKeyedUnarchiver &coder) {
            token = KQProfileCoding::decodeToken(coder, {QLocale::c(), moment});
        });
        return token;
    };
    const KQTokenPtr readDate = tokenAt("date");
    ASSERT_TRUE(readDate);
    EXPECT_EQ(readDate->kind(), KQTokenKind::DateShooting);
    EXPECT_EQ(readDate->name(), "DATE");
    EXPECT_EQ(readDate->showName(), "2024-05-01");
    EXPECT_EQ(readDate->usingLocal(), KQTokenInInfoStamp);
    EXPECT_EQ(readDate->index(), 0);
    ASSERT_FALSE(readDate->tokenMenu().isEmpty());
    EXPECT_TRUE(readDate->tokenMenu().join(' ').contains("2023"))
        << readDate->tokenMenu().join(' ').toStdString();

    const KQTokenPtr readNumber = tokenAt("number");
    ASSERT_TRUE(readNumber);
    EXPECT_EQ(readNumber->kind(), KQTokenKind::Number);
    EXPECT_EQ(readNumber->showName(), "001");
    // The place of use was not set on this token, so its default is expected to come back.
    EXPECT_EQ(readNumber->usingLocal(), KQTokenInRenamePattern);
    // A class chain without a token class this program knows.
    EXPECT_FALSE(tokenAt("unknown"));
}

// Data that cannot be a profile must end in an empty layout with a reason, whether the bytes are
// no property list, the object graph has the wrong shape, or it would unfold beyond the limits.
TEST(KQProfileCoding, loadsBrokenOrHostileArchivesAsAnEmptyLayoutWithAReason)
{
    // A valid archive, cut in half below so that its beginning still looks right.
    const QByteArray good = encode({picture("/p.png", false)});
    std::vector<std::pair<std::string, QByteArray>> cases = {
        {"empty", {}},
        {"truncated", good.left(good.size() / 2)},
        {"not a property list", "Hello, this is no archive."},
        {"XML without an archive", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"a plain dictionary", KQPropertyList::writeBinary(QVariantMap {{"overlays", 1}}).value()},
    };
    {
        ArchiveBuilder b;
        // A well-formed archive whose root object is the number 5 where a dictionary is needed.
        const QVariant root = b.add(qint64(5));
        cases.emplace_back("root is a number", KQPropertyList::writeBinary(b.archive(root)).value());
    }
    {
        ArchiveBuilder b;
        cases.emplace_back("watermark list is a string", profileWith(b, b.add("overlays")));
    }
    {
        // A list that holds itself.
        ArchiveBuilder b;
        // A reference has to exist before the object that contains it, hence reserve first and put
        // afterwards. Following the list without keeping track of the way would never end.
        const QVariant list = b.reserve();
        b.put(list, b.members({{"NS.objects", QVariantList {list, list}}}, {"NSMutableArray", "NSArray"}));
        cases.emplace_back("list cycle", profileWith(b, list));
    }
    {
        // One picture referenced more often than any archive of this size may.
        ArchiveBuilder b;
        // The picture is stored once and listed 5000 times, so a small file asks for thousands of
        // overlays. The limit has to count references followed, not objects stored.
        const QVariant image = b.obj({{"frame", b.add("{{0, 0}, {10, 10}}")}}, {"KQImage", "KQOverlay"});
        cases.emplace_back("shared too often",
            profileWith(b, b.obj({{"NS.objects", QVariantList(5000, image)}}, {"NSArray"})));
    }
    {
        ArchiveBuilder b;
        QVariantList images;
        const QVariant cls = b.cls({"KQImage", "KQOverlay"});
        // The <= makes one picture more than maxWatermarks. Each is an object of its own, sharing
        // just the class, so this tests the number of watermarks and not the sharing of the case
        // before.
        for (qsizetype i = 0; i <= KQProfileCoding::maxWatermarks; ++i)
            images.append(b.add(QVariantMap {{"$class", cls}}));
        cases.emplace_back(
            "too many watermarks", profileWith(b, b.obj({{"NS.objects", images}}, {"NSArray"})));
    }
    // A layout without overlays is not enough here: the reason must be filled in too, as it is
    // what tells a refused profile from an empty one.
    for (const auto &[name, data] : cases) {
        SCOPED_TRACE(name);
        const KQDecodedLayout layout = decode(data);
        EXPECT_TRUE(layout.overlays.isEmpty());
        EXPECT_FALSE(layout.reason.isEmpty());
        EXPECT_FALSE(layout.isReadable());
    }
}

// Stored sizes and ratios far outside any layout the editor makes would
// overflow the placing and drawing arithmetic (a height ratio of 2 × 10⁷
// asks for a picture billions of pixels high): the whole profile is refused,
// its reason naming the key and the value. Values near the bounds still load.
TEST(KQProfileCoding, refusesStoredValuesOutsideSaneBoundsNamingTheKey)
{
    // Each row spoils a single value, either of the picture or of the text, and names the key that
    // the reason must mention.
    struct Case
    {
        const char *name;
        std::function<void(KQImage &image, KQText &text)> spoil;
        const char *key;
    } cases[] = {
        {"height ratio", [](KQImage &i, KQText &) { i.setRatioOfFrameByAlignment(QRectF(0, 0, 0.1, 2e7)); },
            "ratioOfFrameByAlignment"},
        {"offset ratio", [](KQImage &i, KQText &) { i.setCenterRatioOfFrame(QRectF(-1e6, 0, 1, 1)); },
            "centerRatioOfFrame"},
        {"a sliver of a frame", [](KQImage &i, KQText &) { i.setFrame(QRectF(0, 0, 1e5, 1e-3)); }, "frame"},
        {"pixel offset", [](KQImage &i, KQText &) { i.setYPixel(-3e9); }, "yPixel"},
        {"shadow blur", [](KQImage &i, KQText &) { i.shadow() = KQShadow(Qt::black, 1e6, 0, 0); }, "shadow"},
        {"tile height", [](KQImage &, KQText &t) { t.setTileHeight(1e9); }, "tileHeight"},
        {"pattern size", [](KQImage &, KQText &t) { t.setTextSizeOfScript(QSizeF(1e12, 10)); },
            "textSizeOfScript"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto image = picture("/p.png", false);
        auto text = std::make_shared<KQText>();
        // A sane frame for the text, so that the spoiled value is the one thing to refuse.
        text->setFrame(QRectF(10, 10, 100, 20));
        c.spoil(*image, *text);
        // Inside a group the member is refused just the same.
        auto group = std::make_shared<KQGroup>();
        // The text reaches the archive just as a member of this group, while the spoiled picture
        // stands at the top level. The rows for tile height and pattern size therefore test the
        // bounds inside a group, the others outside one.
        group->setOverlaysOfGroup({text, picture("/q.png", false)});
        const KQDecodedLayout layout = decode(encode({image, group}));
        // One bad value costs the whole profile: the untouched "/q.png" is not loaded either.
        EXPECT_TRUE(layout.overlays.isEmpty());
        EXPECT_TRUE(layout.reason.contains(QLatin1String(c.key))) << layout.reason.toStdString();
    }

    // The other side of the bounds: a height ratio of 9.9, offsets of 9 either way and a frame
    // 9000 times as wide as high must still load, so tightening the limits below these values
    // breaks this test.
    auto nearTheBounds = picture("/p.png", false);
    nearTheBounds->setRatioOfFrameByAlignment(QRectF(-9, 9, 5, 9.9));
    nearTheBounds->setFrame(QRectF(0, 0, 9000, 1));
    const KQDecodedLayout layout = decode(encode({nearTheBounds}));
    EXPECT_TRUE(layout.isReadable()) << layout.reason.toStdString();
    EXPECT_EQ(layout.overlays.size(), 1);
}

// Profiles the profile fuzzer found slow to draw, laid out and drawn as it
// does (on a 300 × 200 output): each is drawn, and no text renders more than
// a few times the output's own pixels (the time is the fuzzer's and the text
// benchmark's to measure).
TEST(KQProfileCoding, hostileProfilesDrawWithinTheOutputsBounds)
{
    // The canvas has the size of the output image below, so layout and drawing work in the same
    // pixels.
    KQLayoutContext context;
    context.canvasFrame = QRectF(0, 0, 300, 200);
    context.photoRatioOfSize = 0.5;
    context.photoCount = 3;
    context.selectedPhoto = 0;
    const QDir folder(QStringLiteral(OVELIN_TEST_DATA_DIR "/profiles/hostile"));
    const QStringList names = folder.entryList(QDir::Files);
    // With an empty or missing folder the loop would not run and the test would pass without
    // drawing anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const KQDecodedLayout decoded = KQProfileCoding::decodeLayout(file.readAll(),
            {.layout = context,
                .userDataFolder = {},
                .resourceFolder = {},
                .packageFolder = {},
                .tokenContext = {}});
        // These profiles are expected to decode; it is their layout and drawing that is put to the
        // test. An empty layout would make the checks below pass for nothing.
        ASSERT_FALSE(decoded.overlays.isEmpty()) << decoded.reason.toStdString();

        KQLayout layout(decoded.overlays, context);
        auto photo = std::make_shared<KQPhoto>();
        // A path with no file behind it, so the texts have to be filled in without anything read
        // from a photo.
        photo->path = QStringLiteral("/nonexistent/IMG_0001.jpg");
        // Frames are placed, then texts and group pictures updated, then frames placed again,
        // since new contents can change the sizes the first placing worked with.
        layout.updateOverlaysFrameByUnit(false);
        layout.updateTextContentsAndImageFrameOfGroup(true, false, photo);
        layout.updateOverlaysFrameByUnit(false);
        QImage output(300, 200, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn over
        // it.
        output.fill(Qt::transparent);
        {
            // The inner block ends the painter, and with it the drawing, before the texts are
            // inspected.
            QPainter painter(&output);
            layout.drawOverlays(painter);
        }

        // Goes down into groups by calling itself. A lambda held in an auto variable cannot name
        // itself in its own initialiser, hence the std::function captured by reference.
        std::function<void(const QList<KQOverlayPtr> &)> checkTexts
            = [&](const QList<KQOverlayPtr> &overlays) {
                  for (const KQOverlayPtr &overlay : overlays) {
                      if (const auto *group = dynamic_cast<const KQGroup *>(overlay.get()))
                          checkTexts(group->overlaysOfGroup());
                      // The limit is 16 × 300 × 200 = 960,000 pixels, so a text image of 1200 ×
                      // 800 just passes. Width is turned into a double first, because the product
                      // of two large ints could overflow.
                      if (const auto *text = dynamic_cast<const KQText *>(overlay.get()))
                          EXPECT_LE(double(text->textImage().width()) * text->textImage().height(),
                              16.0 * 300 * 200);
                  }
              };
        checkTexts(layout.overlays());
    }
}

// A value of the wrong kind costs that value and not the profile. This differs from the bounds
// test, where a finite number out of range refuses everything; infinity and NaN read as zero here.
TEST(KQProfileCoding, readsValuesOfTheWrongKindAsZeroFalseOrEmpty)
{
    ArchiveBuilder b;
    // Nearly each key holds something its reader does not expect: a number for a rectangle, text
    // for a number, a shadow of class NSString. In the ratio, 1e999 is beyond the range of a
    // double. The keys are looked up one by one, so the unknown one has no effect.
    const QVariant image = b.obj(
        {{"frame", qint64(7)}, {"ratioOfFrameByAlignment", b.add("{{nan, inf}, {1e999, -0}}")},
            {"angle", b.add("half a turn")}, {"opacity", std::numeric_limits<double>::infinity()},
            {"wmAlignment", qint64(-3)}, {"xPixel", std::numeric_limits<double>::quiet_NaN()},
            {"shadow", b.obj({{"blur", b.add("x")}, {"color", QVariantList {1}}}, {"NSString"})},
            {"imagePath", qint64(4)}, {"isFromFinder", b.add("yes")}, {"unknownKey", b.add("ignored")}},
        {"KQImage", "KQOverlay"});
    // A valid frame under a class that is no known overlay, so the entry is dropped for its class
    // alone.
    const QVariant alien = b.obj({{"frame", b.add("{{0, 0}, {1, 1}}")}}, {"KQLine", "KQOverlay"});
    // A group among its own members, and a text whose storage is its own text.
    const QVariant group = b.reserve();
    // The group lists itself and the picture. The inner reference to itself must be dropped and
    // the picture kept, which leaves one member.
    b.put(group,
        b.members({{"overlaysOfGroup", b.obj({{"NS.objects", QVariantList {group, image}}}, {"NSArray"})}},
            {"KQGroup", "KQOverlay"}));
    const QVariant text = b.reserve();
    // The text is named as its own storage, text array and font dictionary. None of these has the
    // class asked for, so they read as empty and the text itself still loads.
    b.put(text,
        b.members({{"textStorage", text}, {"textArray", text}, {"fontDic", text}}, {"KQText", "KQOverlay"}));
    const KQDecodedLayout layout = decode(profileWith(
        b, b.obj({{"NS.objects", QVariantList {image, alien, b.add("text"), group, text}}}, {"NSArray"})));
    ASSERT_TRUE(layout.isReadable()) << layout.reason.toStdString();
    // Of five list entries the unknown class and the plain string fall out. The rest keep their
    // order, so picture, group and text are now at 0, 1 and 2.
    ASSERT_EQ(layout.overlays.size(), 3);
    const auto *readGroup = dynamic_cast<const KQGroup *>(layout.overlays[1].get());
    ASSERT_TRUE(readGroup);
    ASSERT_EQ(readGroup->overlaysOfGroup().size(), 1);
    EXPECT_TRUE(dynamic_cast<const KQImage *>(readGroup->overlaysOfGroup()[0].get()));
    const auto *readText = dynamic_cast<const KQText *>(layout.overlays[2].get());
    ASSERT_TRUE(readText);
    EXPECT_TRUE(readText->textStorage().isEmpty());
    EXPECT_TRUE(readText->textArray().isEmpty());
    const auto *read = static_cast<const KQImage *>(layout.overlays[0].get());
    EXPECT_EQ(read->frame(), QRectF());
    EXPECT_EQ(read->ratioOfFrameByAlignment(), QRectF());
    EXPECT_EQ(read->angle(), 0);
    EXPECT_EQ(read->opacity(), 0);
    EXPECT_EQ(read->wmAlignment(), KQAlignmentNone);
    EXPECT_EQ(read->xPixel(), 0);
    EXPECT_EQ(read->shadow(), KQShadow());
    EXPECT_FALSE(read->isFromFinder());
    EXPECT_EQ(read->imagePath(), "");
}

// Pins down the file format itself. A script that does not use the C++ decoder reports each
// class's keys and the form of their values, and then the object graph, so a renamed key or
// changed number type fails here even if the program can still read its own files.
TEST(KQProfileCoding, writesEveryKeyInItsFormAsAnIndependentReaderSeesIt)
{
    auto image = picture("/resources/Stickers/star.png", true);
    image->setImageName("/x/A.ovlt/Stickers/Stickers_0.png");
    auto text = std::make_shared<KQText>("Hello", canvas(0), canvas(0).canvasFrame);
    text->setStrokeColor(QColor::fromRgbF(1, 1, 1, 1));
    text->setGlowColor(QColor::fromRgbF(1, 0, 0, 1));
    // The text is made of a plain string and a token. The token is then appended to the text
    // storage too, so the storage holds the token's value as text and, after it, an attachment for
    // the token.
    text->updateTextString(nullptr, {QString("No. "), KQWildcardToken(5)}, false);
    text->textStorage().appendToken(std::get<KQTokenPtr>(text->textArray()[1]), text->fontDic());
    // The text comes first and the picture second; the path into the graph further down counts on
    // that order.
    auto group = KQGroup::groupOverlayWithOverlays({text, image}, canvas(0));
    TemporaryFolder folder;
    QFile file(folder.filePath("info.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encode({group}));
    // Closing writes out what QFile still buffers. The script opens the file by name and could
    // otherwise see just a part of it.
    file.close();

    const QJsonObject forms = QJsonDocument::fromJson(runArchiveScript({"forms", file.fileName()})).object();
    // Keys shared by pictures, texts and groups. The three maps below start as copies of this one,
    // so a new key common to all overlays is added here once.
    const QVariantMap overlayForms {
        {"ratioOfFrameByAlignment", "rect"},
        {"centerRatioOfFrame", "rect"},
        {"angle", "float"},
        {"opacity", "float"},
        {"shadow", "object:KQShadow"},
        {"wmAlignment", "integer"},
        {"xPixel", "float"},
        {"yPixel", "float"},
        {"oldRatioOfFrameByAlignment", "rect"},
        {"oldXPixel", "float"},
        {"oldYPixel", "float"},
        {"frame", "rect"},
    };
    QVariantMap imageForms = overlayForms;
    imageForms.insert(
        {{"imagePath", "string"}, {"imageName", "string"}, {"oldPath", "string"}, {"isFromFinder", "bool"}});
    QVariantMap textForms = overlayForms;
    textForms.insert({{"strokeWidth", "float"}, {"strokeColor", "integer"}, {"glowBlur", "float"},
        {"glowWidth", "float"}, {"glowColor", "integer"}, {"tileHeight", "float"}, {"tileSpace", "float"},
        {"fontDic", "object:NSDictionary"}, {"textAlignment", "integer"}, {"lineCounts", "integer"},
        {"oldLineCounts", "integer"}, {"textArray", "object:NSMutableArray"}, {"isStrokeEnable", "bool"},
        {"isGlowEnable", "bool"}, {"isShadowEnable", "bool"}, {"textType", "integer"},
        {"scriptOrigin", "pair"}, {"textSizeOfScript", "pair"}, {"limitRectRatio", "rect"},
        {"textStorage", "object:NSTextStorage"}});
    QVariantMap groupForms = overlayForms;
    groupForms.insert("overlaysOfGroup", "object:NSMutableArray");
    const QVariantMap expected {
        {"KQImage", imageForms},
        {"KQText", textForms},
        {"KQGroup", groupForms},
        {"KQShadow",
            QVariantMap {{"color", "integer"}, {"alpha", "float"}, {"blur", "integer"}, {"angle", "integer"},
                {"offset", "integer"}}},
        {"KQNameToken",
            QVariantMap {{"codingName", "string"}, {"CodingShowName", "string"},
                {"CodingMenu", "object:NSMenu"}, {"CodingTokenUsingLocal", "integer"}}},
        {"NSMenu", QVariantMap {{"NSTitle", "string"}, {"NSMenuItems", "object:NSMutableArray"}}},
        {"KQOverlayManager", QVariantMap {{"overlays", "object:NSMutableArray"}}},
        {"KQVersionInfo",
            QVariantMap {{"productName", "string"}, {"company", "string"}, {"version", "string"},
                {"projectVersion", "integer"}}},
        {"NSTextStorage",
            QVariantMap {{"NSString", "object:NSMutableString"}, {"NSAttributes", "object:NSArray"},
                {"NSAttributeInfo", "plain:bytes"}, {"NSDelegate", "object:KQText"}}},
    };
    // Whole maps are compared, so an extra key fails the test just as a missing key or a changed
    // form does.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(forms.value(it.key()).toObject().toVariantMap(), it.value().toMap());
    }

    // Opaque white as the signed 32-bit 0xFFFFFFFF; the field run is its token.
    const QJsonObject graph = QJsonDocument::fromJson(runArchiveScript({"dump", file.fileName()})).object();
    const QJsonObject root = graph.value("root").toObject();
    const QJsonArray keys = root.value("NS.keys").toArray();
    const QJsonArray values = root.value("NS.objects").toArray();
    ASSERT_EQ(keys.size(), 2);
    // The two root entries may come in either order, so the manager is found by its key.
    const QJsonObject manager = values[keys[0] == "overlayManager" ? 0 : 1].toObject();
    // A step that does not exist yields an undefined value and in the end an empty object. A wrong
    // path therefore shows as failed comparisons below, not as a crash.
    const QJsonObject archivedText
        = manager["overlays"]["NS.objects"][0]["overlaysOfGroup"]["NS.objects"][0].toObject();
    EXPECT_EQ(archivedText.value("strokeColor").toInteger(), -1);
    // Here alpha is the top byte and red the next, unlike the shadow colour with red at the
    // bottom. Opaque red 0xFFFF0000 is -65536 as a signed 32-bit number.
    EXPECT_EQ(archivedText.value("glowColor").toInteger(), qint64(qint32(0xFFFF0000)));
    // The value of the token appears as plain text after "No. ", and the appended token as one
    // object replacement character, U+FFFC, at the end.
    EXPECT_EQ(archivedText["textStorage"]["NSString"]["NS.string"].toString(),
        QStringLiteral("No. %1\uFFFC").arg(KQInfoStampValue(*KQWildcardToken(5), nullptr, false)));
    const QJsonArray runs = archivedText["textStorage"]["NSAttributes"]["NS.objects"].toArray();
    // One run for the plain characters and one for the attachment. The second must carry the key
    // that ties the character to its token.
    ASSERT_EQ(runs.size(), 2);
    const QJsonArray runKeys = runs[1]["NS.keys"].toArray();
    EXPECT_TRUE(runKeys.contains("KQTokenAttachment"))
        << QJsonDocument(runs[1].toObject()).toJson().toStdString();
}

// Automatic colour lives in extra keys next to the light colour, so that a
// reader without them draws a light text; a text without it writes them not.
TEST(KQProfileCoding, storesHiddenAndLockedInExtraKeysOnlyWhenSet)
{
    // Each flag is set on a different overlay, and a third has neither, so a flag read from the
    // wrong key or carried over to the next overlay would be noticed.
    auto hidden = std::make_shared<KQText>("Hidden", canvas(0), canvas(0).canvasFrame);
    hidden->setHidden(true);
    auto locked = picture("/photos/logo.png", false);
    locked->setLocked(true);
    auto plain = std::make_shared<KQText>("Plain", canvas(0), canvas(0).canvasFrame);

    const KQDecodedLayout read = decode(encode({hidden, locked, plain}));
    ASSERT_EQ(read.overlays.size(), 3);
    // Pairs of hidden and locked, in the order the overlays were encoded.
    const QList<std::pair<bool, bool>> expected {{true, false}, {false, true}, {false, false}};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read.overlays[i]->isHidden(), expected[i].first) << i;
        EXPECT_EQ(read.overlays[i]->isLocked(), expected[i].second) << i;
    }
    // A watermark shown and unlocked is written as before: an older profile
    // reads as shown and unlocked, and an older reader never meets the keys.
    EXPECT_FALSE(encode({plain}).contains("isHidden"));
    // A property list keeps an ASCII key as plain bytes, so a search of the raw data shows whether
    // it was written.
    EXPECT_FALSE(encode({plain}).contains("isLocked"));
}

TEST(KQProfileCoding, storesAutomaticColourInExtraKeysThatOtherReadersSkip)
{
    auto automatic = std::make_shared<KQText>("Hello", canvas(0), canvas(0).canvasFrame);
    automatic->setAutoColor(true);
    // A colour unlike black or white, so it cannot be mistaken for a default.
    automatic->setAutoDarkColor(QColor(0, 0, 0x80));
    auto plain = std::make_shared<KQText>("Hello", canvas(0), canvas(0).canvasFrame);

    const KQDecodedLayout read = decode(encode({automatic, plain}));
    ASSERT_EQ(read.overlays.size(), 2);
    const auto *readAutomatic = dynamic_cast<const KQText *>(read.overlays[0].get());
    const auto *readPlain = dynamic_cast<const KQText *>(read.overlays[1].get());
    ASSERT_TRUE(readAutomatic && readPlain);
    EXPECT_TRUE(readAutomatic->isAutoColor());
    EXPECT_EQ(readAutomatic->autoDarkColor(), QColor(0, 0, 0x80));
    // The dark colour has a key of its own and leaves the font's foreground colour alone. Neither
    // text was given a foreground colour, so white is the default coming back.
    EXPECT_EQ(readAutomatic->fontDic().foregroundColor, QColor(Qt::white)) << "the light colour";
    EXPECT_FALSE(readPlain->isAutoColor());
    EXPECT_FALSE(encode({plain}).contains("isAutoColor"));
    EXPECT_FALSE(encode({plain}).contains("autoDarkColor"));

    // A newer writer's key this reader does not know is skipped.
    ArchiveBuilder b;
    // Built by hand because the encoder cannot write a key it does not know. The automatic colour
    // flag is given as a string, which has to read as false and must not disturb its neighbours.
    const QVariant text
        = b.obj({{"textArray", b.obj({{"NS.objects", QVariantList {b.add("Hello")}}}, {"NSArray"})},
                    {"isStrokeEnable", true}, {"textType", qint64(0)},
                    {"someLaterSetting", b.add("anything")}, {"isAutoColor", b.add("not a bool")}},
            {"KQText", "KQOverlay"});
    const KQDecodedLayout future
        = decode(profileWith(b, b.obj({{"NS.objects", QVariantList {text}}}, {"NSArray"})));
    ASSERT_TRUE(future.isReadable()) << future.reason.toStdString();
    ASSERT_EQ(future.overlays.size(), 1);
    const auto *readFuture = dynamic_cast<const KQText *>(future.overlays[0].get());
    ASSERT_TRUE(readFuture);
    // The stroke flag and the text stand beside the unknown key and the malformed flag; reading
    // them properly shows that just those two were passed over.
    EXPECT_TRUE(readFuture->isStrokeEnable());
    EXPECT_FALSE(readFuture->isAutoColor());
    ASSERT_EQ(readFuture->textArray().size(), 1);
    EXPECT_EQ(std::get<QString>(readFuture->textArray()[0]), "Hello");
}
