#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "platform/KQPropertyList.h"
#include "profiles/KQProfilePackage.h"
#include "tests/support/TemporaryFolder.h"
#include "text/KQText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRectF>

#include <gtest/gtest.h>

// What the profile tests share: a canvas to lay out on, pictures to point
// at, and comparisons of what an archive keeps.
namespace ProfileTest {

// A 1000 × 800 canvas at 0.5 canvas units per photo pixel, percentage unit.
inline KQLayoutContext canvas(qint64 photoCount)
{
    KQLayoutContext context;
    context.canvasFrame = QRectF(0, 0, 1000, 800);
    context.photoRatioOfSize = 0.5;
    context.photoCount = photoCount;
    // Selects the first photo, or -1 when there is none: canvas(3) selects 0 and canvas(0) selects
    // -1.
    context.selectedPhoto = photoCount > 0 ? 0 : -1;
    return context;
}

// Writes PNG data whatever the path's ending is.
inline void writePicture(const QString &path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// A data folder, a resource folder with a built-in sticker, and two user
// pictures: a translucent gradient and an opaque square.
struct ProfileFolders
{
    TemporaryFolder root;
    KQProfileLocations locations {
        .userDataFolder = root.filePath("data"), .resourceFolder = root.filePath("res")};
    QString logo = root.filePath("user/logo.png");
    QString photo = root.filePath("user/photo.png");
    QString sticker = root.filePath("res/Stickers/star.png");

    ProfileFolders()
    {
        // Saving an image does not create missing folders, so these come first. The data folder is
        // not made here; only its path is handed out.
        QDir().mkpath(root.filePath("user"));
        QDir().mkpath(root.filePath("res/Stickers"));
        QImage gradient(64, 32, QImage::Format_ARGB32);
        // All channels stay within 0 to 255: red reaches 63 × 4 = 252 and green 31 × 8 = 248.
        // Alpha runs from 64 to 64 + 31 × 6 = 250, so no pixel is fully opaque or fully clear.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                gradient.setPixelColor(x, y, QColor(x * 4, y * 8, 128, 64 + y * 6));
        gradient.save(logo);
        writePicture(photo, {30, 30}, QColor(0, 200, 0));
        writePicture(sticker, {20, 40}, QColor(0, 0, 255, 200));
    }

    QString myProfiles() const { return locations.myProfilesFolder(); }
};

inline QByteArray readFile(const QString &path)
{
    // A file that cannot be opened fails the test but still returns, with an empty array.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The members of every object of class className in an archive, in slot order.
inline QList<QVariantMap> archivedObjects(const QByteArray &archive, const QString &className)
{
    QList<QVariantMap> found;
    const std::optional<QVariant> plist = KQPropertyList::read(archive);
    EXPECT_TRUE(plist);
    if (!plist)
        return found;
    // A keyed archive keeps its objects in one flat list and refers to them by position.
    const QVariantList objects = plist->toMap().value("$objects").toList();
    for (const QVariant &object : objects) {
        const QVariantMap members = object.toMap();
        const QVariant cls = members.value("$class");
        // Strings, numbers and class descriptions have no $class reference and are passed over; a
        // value that is not a dictionary turns into an empty map here.
        if (!cls.canConvert<KQPlistUID>())
            continue;
        const qsizetype slot = qsizetype(cls.value<KQPlistUID>().index);
        // The reference is the position of the class description in the same list. It is checked
        // against the list's size before use, and the name must match exactly, so objects of a
        // derived class are not found.
        if (slot < objects.size() && objects.at(slot).toMap().value("$classname").toString() == className)
            found.append(members);
    }
    return found;
}

// With the default tolerance of 0 the values have to be exactly equal.
inline void expectSameRect(const QRectF &actual, const QRectF &expected, double tolerance = 0)
{
    // The archive prints rectangles with every digit of a double.
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// The stored fields of the base class, floats to single precision, the
// shadow's numbers truncated. The frame is placed anew on reading, so it is
// compared with a tolerance.
inline void expectSameOverlay(const KQOverlay &actual, const KQOverlay &expected)
{
    expectSameRect(actual.ratioOfFrameByAlignment(), expected.ratioOfFrameByAlignment());
    expectSameRect(actual.centerRatioOfFrame(), expected.centerRatioOfFrame());
    expectSameRect(actual.oldRatioOfFrameByAlignment(), expected.oldRatioOfFrameByAlignment());
    expectSameRect(actual.frame(), expected.frame(), 1e-3);
    // Both sides are narrowed because a double such as 0.1 does not survive being stored as a
    // float; after narrowing, the original and the value read are equal again.
    EXPECT_EQ(float(actual.angle()), float(expected.angle()));
    EXPECT_EQ(float(actual.opacity()), float(expected.opacity()));
    EXPECT_EQ(actual.wmAlignment(), expected.wmAlignment());
    EXPECT_EQ(float(actual.xPixel()), float(expected.xPixel()));
    EXPECT_EQ(float(actual.yPixel()), float(expected.yPixel()));
    EXPECT_EQ(float(actual.oldXPixel()), float(expected.oldXPixel()));
    EXPECT_EQ(float(actual.oldYPixel()), float(expected.oldYPixel()));
    const KQShadow &a = actual.shadow(), &e = expected.shadow();
    // Only the expected side is truncated: an original blur of 4.7 has to be read as exactly 4.
    EXPECT_EQ(a.blur(), std::trunc(e.blur()));
    EXPECT_EQ(a.angle(), std::trunc(e.angle()));
    EXPECT_EQ(a.offset(), std::trunc(e.offset()));
    // Each component is kept as trunc(255 × c).
    EXPECT_FLOAT_EQ(float(a.color().redF()), float(std::trunc(255 * e.color().redF()) / 255));
    // A component of 0.3 gives 76.5, is kept as 76 and comes back as 76 / 255, about 0.298.
    EXPECT_FLOAT_EQ(float(a.color().greenF()), float(std::trunc(255 * e.color().greenF()) / 255));
    EXPECT_FLOAT_EQ(float(a.color().blueF()), float(std::trunc(255 * e.color().blueF()) / 255));
    // Alpha is not reduced to 255 steps, so it is compared directly.
    EXPECT_EQ(float(a.color().alphaF()), float(e.color().alphaF()));
}

inline void expectSameAttributes(const KQTextStyle &actual, const KQTextStyle &expected)
{
    // The font is compared by these four properties only; other font settings are not checked.
    EXPECT_EQ(actual.font.family(), expected.font.family());
    EXPECT_EQ(actual.font.weight(), expected.font.weight());
    EXPECT_EQ(actual.font.italic(), expected.font.italic());
    EXPECT_EQ(actual.font.pointSizeF(), expected.font.pointSizeF());
    EXPECT_EQ(actual.foregroundColor, expected.foregroundColor);
    EXPECT_EQ(actual.strokeWidth, expected.strokeWidth);
    EXPECT_EQ(actual.strokeColor, expected.strokeColor);
    EXPECT_EQ(actual.underlineStyle, expected.underlineStyle);
    EXPECT_EQ(actual.underlineColor, expected.underlineColor);
    EXPECT_EQ(actual.strikethroughStyle, expected.strikethroughStyle);
    EXPECT_EQ(actual.strikethroughColor, expected.strikethroughColor);
}

inline void expectSamePieces(const KQTokenPieces &actual, const KQTokenPieces &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        // Both pieces must hold the same kind, text or field, or the std::get calls below would
        // throw.
        ASSERT_EQ(actual[i].index(), expected[i].index());
        if (const auto *string = std::get_if<QString>(&expected[i])) {
            EXPECT_EQ(std::get<QString>(actual[i]), *string);
            continue;
        }
        const KQToken &a = *std::get<KQTokenPtr>(actual[i]), &e = *std::get<KQTokenPtr>(expected[i]);
        EXPECT_EQ(a.className(), e.className());
        EXPECT_EQ(a.name(), e.name());
        EXPECT_EQ(a.showName(), e.showName());
        EXPECT_EQ(a.usingLocal(), e.usingLocal());
        // This is the token's own index, not the variant's. It has to be 0 after reading, whatever
        // the expected token holds.
        EXPECT_EQ(a.index(), 0);
    }
}

// Every stored field of a watermark of any class, members of groups too.
inline void expectSameWatermark(const KQOverlay &actual, const KQOverlay &expected)
{
    expectSameOverlay(actual, expected);
    // The expected object decides which block applies, and the actual one must then be of that
    // class too.
    if (const auto *e = dynamic_cast<const KQImage *>(&expected)) {
        const auto *a = dynamic_cast<const KQImage *>(&actual);
        ASSERT_TRUE(a);
        // The image path is left out because saving copies a user picture into the package, which
        // changes its path; the tests check it themselves.
        EXPECT_EQ(a->imageName(), e->imageName());
        EXPECT_EQ(a->oldPath(), e->oldPath());
        EXPECT_EQ(a->isFromFinder(), e->isFromFinder());
    }
    if (const auto *e = dynamic_cast<const KQText *>(&expected)) {
        const auto *a = dynamic_cast<const KQText *>(&actual);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->isStrokeEnable(), e->isStrokeEnable());
        EXPECT_EQ(a->isGlowEnable(), e->isGlowEnable());
        EXPECT_EQ(a->isShadowEnable(), e->isShadowEnable());
        EXPECT_EQ(a->textType(), e->textType());
        EXPECT_EQ(float(a->strokeWidth()), float(e->strokeWidth()));
        EXPECT_EQ(a->strokeColor(), e->strokeColor());
        EXPECT_EQ(float(a->glowBlur()), float(e->glowBlur()));
        EXPECT_EQ(float(a->glowWidth()), float(e->glowWidth()));
        EXPECT_EQ(a->glowColor(), e->glowColor());
        EXPECT_EQ(float(a->tileHeight()), float(e->tileHeight()));
        EXPECT_EQ(float(a->tileSpace()), float(e->tileSpace()));
        expectSameAttributes(a->fontDic(), e->fontDic());
        EXPECT_EQ(a->textAlignment(), e->textAlignment());
        EXPECT_EQ(a->lineCounts(), e->lineCounts());
        EXPECT_EQ(a->oldLineCounts(), e->oldLineCounts());
        expectSamePieces(a->textArray(), e->textArray());
        EXPECT_EQ(a->scriptOrigin(), e->scriptOrigin());
        EXPECT_EQ(a->textSizeOfScript(), e->textSizeOfScript());
        EXPECT_EQ(a->limitRectRatio(), e->limitRectRatio());
        EXPECT_EQ(a->textStorage().string(), e->textStorage().string());
        EXPECT_EQ(a->textStorage().alignment(), e->textStorage().alignment());
        // Equal counts are required before the loop indexes both lists.
        ASSERT_EQ(a->textStorage().runs().size(), e->textStorage().runs().size());
        for (qsizetype i = 0; i < a->textStorage().runs().size(); ++i) {
            const KQTextStorageRun &ar = a->textStorage().runs()[i], &er = e->textStorage().runs()[i];
            EXPECT_EQ(ar.isToken(), er.isToken());
            EXPECT_EQ(ar.length(), er.length());
            expectSameAttributes(ar.attributes, er.attributes);
        }
    }
    if (const auto *e = dynamic_cast<const KQGroup *>(&expected)) {
        const auto *a = dynamic_cast<const KQGroup *>(&actual);
        ASSERT_TRUE(a);
        ASSERT_EQ(a->overlaysOfGroup().size(), e->overlaysOfGroup().size());
        for (qsizetype i = 0; i < a->overlaysOfGroup().size(); ++i) {
            SCOPED_TRACE(testing::Message() << "member " << i);
            // The recursion covers groups within groups, and the trace names the member at each
            // level.
            expectSameWatermark(*a->overlaysOfGroup()[i], *e->overlaysOfGroup()[i]);
        }
    }
}

// One entry per photo, each equal to the current values.
inline void expectEntriesForEveryPhoto(const KQOverlay &overlay, qsizetype photos)
{
    // These size checks guard the indexing in the loop. Only the overlay passed in is looked at,
    // so a group's members need a call of their own.
    ASSERT_EQ(overlay.ratioOfFrameByAlignmentArray().size(), photos);
    ASSERT_EQ(overlay.oldRatioOfFrameByAlignmentArray().size(), photos);
    ASSERT_EQ(overlay.xPixelArray().size(), photos);
    ASSERT_EQ(overlay.yPixelArray().size(), photos);
    ASSERT_EQ(overlay.wmAlignmentArray().size(), photos);
    ASSERT_EQ(overlay.angleArray().size(), photos);
    for (qsizetype i = 0; i < photos; ++i) {
        EXPECT_EQ(overlay.ratioOfFrameByAlignmentArray()[i], overlay.ratioOfFrameByAlignment());
        // Offsets and angles are compared as floats, the ratio rectangles and alignments as they
        // are.
        EXPECT_EQ(overlay.xPixelArray()[i], float(overlay.xPixel()));
        EXPECT_EQ(overlay.yPixelArray()[i], float(overlay.yPixel()));
        EXPECT_EQ(overlay.wmAlignmentArray()[i], overlay.wmAlignment());
        EXPECT_EQ(overlay.angleArray()[i], float(overlay.angle()));
    }
}

} // namespace ProfileTest
