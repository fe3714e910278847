#include "platform/ui/KQThumbnailCellGeometry.h"

#include <gtest/gtest.h>

using namespace KQThumbnailCellGeometry;

TEST(KQThumbnailCellGeometry, fitsThePictureAboveTheTitleBand)
{
    const QRectF cell(0, 0, 130, 118);
    struct Case
    {
        QSizeF image;
        QRectF frame;
    };
    // The room is 114 × 87 at (8, 8): 103 high less the inset.
    const Case cases[] = {
        {{3000, 2000}, {8, 13, 114, 76}}, // wide: full width, centred vertically
        {{2000, 3000}, {36, 8, 58, 87}}, // tall: full height, centred sideways
        {{100, 100}, {21, 8, 87, 87}}, // square in a wide room
        {{0, 100}, {}}, // no picture
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "×" << c.image.height());
        EXPECT_EQ(imageFrame(cell, c.image), c.frame);
    }
    EXPECT_EQ(imageFrame(QRectF(260, 0, 130, 118), {3000, 2000}), QRectF(268, 13, 114, 76));
    EXPECT_EQ(imageFrame(QRectF(0, 0, 10, 20), {30, 20}), QRectF()); // no room left
}

TEST(KQThumbnailCellGeometry, keepsTheTitleInsideTheCell)
{
    const QRectF cell(0, 0, 130, 118);
    EXPECT_EQ(titleFrame(cell, 60, 14), QRectF(35, 100, 60, 14));
    EXPECT_EQ(titleFrame(cell, 200, 14), QRectF(7, 100, 116, 14));
}
