#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"
#include "pictures/KQImage.h"
#include "platform/KQPropertyList.h"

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
    context.selectedPhoto = photoCount > 0 ? 0 : -1;
    return context;
}

inline void writePicture(const QString &path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

inline QByteArray readFile(const QString &path)
{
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
    const QVariantList objects = plist->toMap().value("$objects").toList();
    for (const QVariant &object : objects) {
        const QVariantMap members = object.toMap();
        const QVariant cls = members.value("$class");
        if (!cls.canConvert<KQPlistUID>())
            continue;
        const qsizetype slot = qsizetype(cls.value<KQPlistUID>().index);
        if (slot < objects.size() && objects.at(slot).toMap().value("$classname").toString() == className)
            found.append(members);
    }
    return found;
}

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
    EXPECT_EQ(float(actual.angle()), float(expected.angle()));
    EXPECT_EQ(float(actual.opacity()), float(expected.opacity()));
    EXPECT_EQ(actual.wmAlignment(), expected.wmAlignment());
    EXPECT_EQ(float(actual.xPixel()), float(expected.xPixel()));
    EXPECT_EQ(float(actual.yPixel()), float(expected.yPixel()));
    EXPECT_EQ(float(actual.oldXPixel()), float(expected.oldXPixel()));
    EXPECT_EQ(float(actual.oldYPixel()), float(expected.oldYPixel()));
    const KQShadow &a = actual.shadow(), &e = expected.shadow();
    EXPECT_EQ(a.blur(), std::trunc(e.blur()));
    EXPECT_EQ(a.angle(), std::trunc(e.angle()));
    EXPECT_EQ(a.offset(), std::trunc(e.offset()));
    // Each component is kept as trunc(255 × c).
    EXPECT_FLOAT_EQ(float(a.color().redF()), float(std::trunc(255 * e.color().redF()) / 255));
    EXPECT_FLOAT_EQ(float(a.color().greenF()), float(std::trunc(255 * e.color().greenF()) / 255));
    EXPECT_FLOAT_EQ(float(a.color().blueF()), float(std::trunc(255 * e.color().blueF()) / 255));
    EXPECT_EQ(float(a.color().alphaF()), float(e.color().alphaF()));
}

// One entry per photo, each equal to the current values.
inline void expectEntriesForEveryPhoto(const KQOverlay &overlay, qsizetype photos)
{
    ASSERT_EQ(overlay.ratioOfFrameByAlignmentArray().size(), photos);
    ASSERT_EQ(overlay.oldRatioOfFrameByAlignmentArray().size(), photos);
    ASSERT_EQ(overlay.xPixelArray().size(), photos);
    ASSERT_EQ(overlay.yPixelArray().size(), photos);
    ASSERT_EQ(overlay.wmAlignmentArray().size(), photos);
    ASSERT_EQ(overlay.angleArray().size(), photos);
    for (qsizetype i = 0; i < photos; ++i) {
        EXPECT_EQ(overlay.ratioOfFrameByAlignmentArray()[i], overlay.ratioOfFrameByAlignment());
        EXPECT_EQ(overlay.xPixelArray()[i], float(overlay.xPixel()));
        EXPECT_EQ(overlay.yPixelArray()[i], float(overlay.yPixel()));
        EXPECT_EQ(overlay.wmAlignmentArray()[i], overlay.wmAlignment());
        EXPECT_EQ(overlay.angleArray()[i], float(overlay.angle()));
    }
}

} // namespace ProfileTest
