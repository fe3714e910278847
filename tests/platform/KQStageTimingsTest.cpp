/*
 * Checks that stage timers add nothing until timing is enabled, that a nested timer's time is
 * taken out of the outer one, and that time from several threads is summed.
 */
#include "platform/KQStageTimings.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

void sleepFor(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The totals only grow over the process, so each check subtracts a snapshot taken earlier.
double spentIn(KQStage stage, const std::array<double, KQStageCount> &before)
{
    return KQStageTimings::seconds()[size_t(stage)] - before[size_t(stage)];
}

} // namespace

// One test: the timings are process-wide and, once on, stay on.
TEST(KQStageTimings, countNothingWhileOffAndNestedScopesExclusively)
{
    const auto start = KQStageTimings::seconds();
    {
        const KQStageTimer off(KQStage::Encode);
        sleepFor(20);
    }
    EXPECT_EQ(spentIn(KQStage::Encode, start), 0);

    KQStageTimings::enable();
    const auto before = KQStageTimings::seconds();
    {
        const KQStageTimer decode(KQStage::Decode);
        sleepFor(30);
        {
            const KQStageTimer read(KQStage::Read);
            sleepFor(60);
        }
        sleepFor(30);
    }
    // The outer scope counts its own 60 ms, not the inner scope's.
    EXPECT_GE(spentIn(KQStage::Read, before), 0.059);
    EXPECT_GE(spentIn(KQStage::Decode, before), 0.059);
    // If the inner time were counted twice, Decode would be near 120 ms against 60 ms for Read;
    // the 55 ms margin leaves room for late wake-ups.
    EXPECT_LT(spentIn(KQStage::Decode, before), spentIn(KQStage::Read, before) + 0.055);

    // Threads add up.
    const auto threaded = KQStageTimings::seconds();
    std::thread other([] {
        const KQStageTimer draw(KQStage::Draw);
        sleepFor(40);
    });
    {
        const KQStageTimer draw(KQStage::Draw);
        sleepFor(40);
    }
    // The other thread's timer must have ended before the totals are read.
    other.join();
    EXPECT_GE(spentIn(KQStage::Draw, threaded), 0.079);
    EXPECT_STREQ(KQStageTimings::nameOf(KQStage::Metadata), "metadata");
}
