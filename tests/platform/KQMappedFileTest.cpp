#include "platform/KQMappedFile.h"

#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A picture whose file spans many pages: noise does not compress.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

bool cutShort(const QString &path, qint64 size)
{
    return ::truncate(QFile::encodeName(path).constData(), size) == 0;
}

} // namespace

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

// Another program cuts mapped files short while several threads read them:
// the reads past the new end find zeros instead of faulting, the cut files
// (and their watches) say so, and a file left whole is not blamed.
TEST(KQMappedFile, aFileCutShortUnderItsReadersReadsAsZerosAndSaysSo)
{
    TemporaryFolder folder;
    const qint64 size = 1 << 20;
    constexpr int files = 4;
    std::vector<std::shared_ptr<const KQMappedFile>> mapped;
    std::vector<KQMappedFileWatch> watches(files);
    for (int i = 0; i < files; ++i) {
        const QString path = folder.filePath(QStringLiteral("file%1.bin").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(size, char(0x5a))), size);
        file.close();
        QString error;
        const KQMappedFileWatch::Scope scope(watches[i]);
        mapped.push_back(KQMappedFile::open(path, &error));
        ASSERT_TRUE(mapped.back() && mapped.back()->isMapped()) << error.toStdString();
    }

    std::atomic<bool> started[files] = {};
    std::atomic<bool> cut {false};
    std::vector<int> lastByte(files, -1);
    std::vector<std::thread> readers;
    for (int i = 0; i < files; ++i) {
        readers.emplace_back([&, i] {
            // Reads every page again and again until the cut is done, then once more.
            const QByteArray &bytes = mapped[i]->bytes();
            int sum = 0;
            for (bool last = false; !last;) {
                last = cut.load();
                for (qint64 at = 0; at < size; at += 512)
                    sum += bytes[at];
                started[i] = true;
            }
            lastByte[i] = bytes[size - 1];
            (void)sum;
        });
    }
    for (auto &reader : started)
        while (!reader.load())
            std::this_thread::yield();
    for (int i = 0; i + 1 < files; ++i)
        ASSERT_TRUE(cutShort(folder.filePath(QStringLiteral("file%1.bin").arg(i)), 10000 * i));
    cut = true;
    for (std::thread &reader : readers)
        reader.join();

    for (int i = 0; i < files; ++i) {
        SCOPED_TRACE(i);
        const bool isCut = i + 1 < files;
        EXPECT_EQ(mapped[i]->wasCutShort(), isCut);
        EXPECT_EQ(watches[i].sawCutShortFile(), isCut);
        EXPECT_EQ(lastByte[i], isCut ? 0 : 0x5a);
    }
}

// A picture cut short after its source opened, while its decoder runs on
// another thread: the decode fails with that reason, here or at the latest
// on the next decode, and the process lives.
TEST(KQMappedFile, aPictureCutShortWhileItIsDecodedFailsWithAReason)
{
    TemporaryFolder folder;
    const QImage picture = noise(600, 400);
    for (const char *type : {KQImageType::JPEG, KQImageType::PNG, KQImageType::TIFF}) {
        SCOPED_TRACE(type);
        const QString path
            = folder.filePath(QStringLiteral("cut.%1").arg(QString::fromLatin1(type).section('.', -1)));
        ASSERT_TRUE(KQWriteImage(picture, path, type, {.quality = 0.95, .properties = {}}));
        QString error;
        const std::unique_ptr<KQImageSource> source = KQImageSource::open(path, &error);
        ASSERT_TRUE(source) << error.toStdString();
        ASSERT_EQ(source->decodeImage(0).size(), picture.size()) << source->errorString().toStdString();

        QImage during;
        std::thread decoder([&] { during = source->decodeImage(0); });
        ASSERT_TRUE(cutShort(path, QFileInfo(path).size() / 3));
        decoder.join();
        const QImage after = source->decodeImage(0);
        EXPECT_TRUE(after.isNull());
        EXPECT_EQ(source->errorString(), QStringLiteral("the file was cut short while it was being read"));
        EXPECT_TRUE(source->thumbnail(0, {.maxPixelSize = 64}).isNull());
    }
}

// The handler mends only faults in the mappings it made: a fault in any
// other mapping still ends the process.
TEST(KQMappedFileDeathTest, aFaultOutsideTheMappingsStillEndsTheProcess)
{
    TemporaryFolder folder;
    const QString path = folder.filePath("other.bin");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1 << 16, 'x'));
    }
    QString error;
    ASSERT_TRUE(KQMappedFile::open(path, &error)); // the handler is in place
    EXPECT_DEATH(
        {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const uchar *bytes = file.map(0, 1 << 16);
            cutShort(path, 0);
            volatile uchar byte = bytes[1 << 15];
            (void)byte;
        },
        "");
}
