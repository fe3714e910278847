/*
 * Checks how photos are divided among numbered shares, and how the text that names a share is
 * read.
 */
#include "batch/KQBatchShard.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(KQBatchShard, sharesFollowEachOtherCoverEveryPhotoAndDifferByOneAtMost)
{
    for (const int count : {1, 3, 4, 7}) {
        for (const qsizetype photos : {0, 1, 5, 7, 1000001}) {
            SCOPED_TRACE(testing::Message() << photos << " photos in " << count << " shares");
            // The smallest starts at its upper bound and the largest at zero, so the first share
            // replaces both where needed. Five photos in three shares must give sizes of 1 and 2
            // only.
            qsizetype next = 0, smallest = photos, largest = 0;
            for (int number = 1; number <= count; ++number) {
                const KQBatchShard shard {.number = number, .count = count};
                EXPECT_EQ(shard.begin(photos), next);
                next = shard.end(photos);
                smallest = std::min(smallest, shard.end(photos) - shard.begin(photos));
                largest = std::max(largest, shard.end(photos) - shard.begin(photos));
            }
            EXPECT_EQ(next, photos);
            EXPECT_LE(largest - smallest, 1);
        }
    }
}

TEST(KQBatchShard, readsKOfNAndRefusesEverythingElse)
{
    const std::optional<KQBatchShard> shard = KQBatchShard::parse(" 3 / 12 ");
    ASSERT_TRUE(shard);
    EXPECT_EQ(shard->number, 3);
    EXPECT_EQ(shard->count, 12);
    EXPECT_TRUE(KQBatchShard::parse("1/1")->isWhole());
    // The last entry is well formed and its number does not exceed its count, so it is the size of
    // the numbers that gets it refused.
    for (const char *bad :
        {"", "3", "0/4", "5/4", "-1/4", "1/0", "1/4/2", "a/b", "1.5/4", "99999999/99999999"})
        EXPECT_FALSE(KQBatchShard::parse(bad)) << bad;
}
