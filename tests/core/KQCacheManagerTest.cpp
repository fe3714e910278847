#include "core/KQCacheManager.h"

#include "tests/support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>
#include <thread>
#include <vector>

// A picture larger than the whole cache was decoded again for every photo,
// by every worker at once (a 19000 × 19000 sticker took 16 GB for six
// photos): it is decoded once and shared, until another takes its place.
TEST(KQCacheManager, aPictureLargerThanTheCacheIsDecodedOnceAndShared)
{
    TemporaryFolder folder;
    const QString large = folder.filePath("large.png"), other = folder.filePath("other.png");
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(large));
    ASSERT_TRUE(picture.save(other));
    KQCacheManager cache(1000); // far less than the 40,000 bytes of the picture

    std::vector<qint64> keys(4);
    std::vector<std::thread> workers;
    for (qint64 &key : keys)
        workers.emplace_back([&] { key = cache.imageWithPath(large).cacheKey(); });
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_NE(keys[0], QImage().cacheKey());
    for (const qint64 key : keys)
        EXPECT_EQ(key, keys[0]) << "one decode for all the workers";
    EXPECT_EQ(cache.imageWithPath(large).cacheKey(), keys[0]);

    EXPECT_NE(cache.imageWithPath(other).cacheKey(), keys[0]);
    EXPECT_TRUE(cache.cachedImage(large).isNull()) << "the last large picture only is kept";
    cache.removeCacheWithPath(other);
    EXPECT_TRUE(cache.cachedImage(other).isNull());
}
