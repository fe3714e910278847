#include "platform/KQImageMetadata.h"

#include "platform/KQImageWriter.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// jpeg with APP2 ICC_PROFILE segments of chunk bytes each, count of them, right after SOI.
QByteArray withIccChunks(const QByteArray &jpeg, const QByteArray &chunk, int count)
{
    QByteArray segments;
    for (int i = 0; i < count; ++i) {
        const QByteArray body = QByteArray("ICC_PROFILE", 12) + char(i + 1) + char(count) + chunk;
        const int length = int(body.size()) + 2;
        segments += QByteArray("\xff\xe2", 2) + char(length >> 8) + char(length & 0xff) + body;
    }
    return jpeg.left(2) + segments + jpeg.mid(2);
}

} // namespace

// The 255 ICC chunks a JPEG may carry hold 16 MB that the metadata library
// assembles slowly: a profile over 4 MB is dropped; a real one is kept.
TEST(KQImageMetadata, aColourProfileOverFourMegabytesIsDropped)
{
    const QByteArray jpeg = KQEncodeImage(QImage(8, 8, QImage::Format_RGB32), KQImageType::JPEG);
    QFile real("/usr/share/color/icc/ghostscript/a98.icc");
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray profile = real.readAll();
    EXPECT_EQ(KQImageMetadata::fromFileData(withIccChunks(jpeg, profile, 1)).iccProfile(), profile);
    EXPECT_TRUE(KQImageMetadata::fromFileData(withIccChunks(jpeg, QByteArray(65519, 'x'), 80))
                    .iccProfile()
                    .isEmpty());
}
