#pragma once

#include "platform/KQImageSource.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>

// Checks shared by the tests of the picture decoders.
namespace ImageSourceChecks {

// The file at path opened, failing the test with the reason when it cannot be.
inline std::unique_ptr<KQImageSource> openSource(const QString &path)
{
    QString error;
    auto source = KQImageSource::open(path, &error);
    EXPECT_TRUE(source) << path.toStdString() << ": " << error.toStdString();
    return source;
}

// The four quadrants of TestImages::quadrants, upright, sampled at their centres.
inline void expectUprightQuadrants(const QImage &image, QSize size, int tolerance)
{
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), size);
    const int w = size.width(), h = size.height();
    EXPECT_TRUE(TestImages::colourNear(image, w / 4, h / 4, Qt::red, tolerance)) << "top left";
    EXPECT_TRUE(TestImages::colourNear(image, 3 * w / 4, h / 4, Qt::green, tolerance)) << "top right";
    EXPECT_TRUE(TestImages::colourNear(image, 3 * w / 4, 3 * h / 4, Qt::blue, tolerance)) << "bottom right";
    EXPECT_TRUE(TestImages::colourNear(image, w / 4, 3 * h / 4, Qt::white, tolerance)) << "bottom left";
}

} // namespace ImageSourceChecks
