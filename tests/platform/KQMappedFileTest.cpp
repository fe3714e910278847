#include "platform/KQMappedFile.h"

#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QFile>

#include <gtest/gtest.h>

// A photo followed by a large video (a motion photo), the trailer sparse so
// that it takes no disk: the file is mapped, not copied, and the decoders read
// the picture at its head whatever the file's size.
TEST(KQMappedFile, aPictureWithALargeTrailerIsMappedAndDecoded)
{
    TemporaryFolder folder;
    struct Case
    {
        const char *name;
        const char *type;
    };
    for (const Case &c : {Case {"motion.jpg", KQImageType::JPEG}, Case {"motion.png", KQImageType::PNG}}) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        ASSERT_TRUE(
            KQWriteImage(TestImages::quadrants(64, 48), path, c.type, {.quality = 0.9, .properties = {}}));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = 1LL << 31;
        ASSERT_TRUE(file.resize(size));
        file.close();

        QString error;
        const std::shared_ptr<const KQMappedFile> mapped = KQMappedFile::open(path, &error);
        ASSERT_TRUE(mapped) << error.toStdString();
        EXPECT_TRUE(mapped->isMapped());
        EXPECT_EQ(mapped->bytes().size(), size);

        const std::unique_ptr<KQImageSource> source = KQImageSource::open(path, &error);
        ASSERT_TRUE(source) << error.toStdString();
        const QImage decoded = source->decodeImage(0);
        EXPECT_EQ(decoded.size(), QSize(64, 48)) << source->errorString().toStdString();
        EXPECT_TRUE(TestImages::colourNear(decoded, 2, 2, Qt::red, 12));
    }
}

TEST(KQMappedFile, anEmptyOrMissingFileIsNotMapped)
{
    TemporaryFolder folder;
    QFile empty(folder.filePath("empty.jpg"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QString error;
    const std::shared_ptr<const KQMappedFile> read = KQMappedFile::open(empty.fileName(), &error);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->isMapped());
    EXPECT_TRUE(read->bytes().isEmpty());
    EXPECT_FALSE(KQMappedFile::open(folder.filePath("missing.jpg"), &error));
    EXPECT_FALSE(error.isEmpty());
}
