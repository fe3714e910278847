/*
 * Adds up the time spent in each stage, leaving out the time of timers nested inside it. Each
 * thread has its own chain of running timers, while the totals are shared atomics, so stages
 * running in parallel can sum to more than the elapsed time.
 */
#include "platform/KQStageTimings.h"

#include <atomic>

namespace {

std::atomic<bool> isOn {false};
std::array<std::atomic<std::int64_t>, KQStageCount> nanoseconds {};
thread_local KQStageTimer *innermost = nullptr;

} // namespace

void KQStageTimings::enable()
{
    isOn.store(true, std::memory_order_relaxed);
}

bool KQStageTimings::isEnabled()
{
    return isOn.load(std::memory_order_relaxed);
}

std::array<double, KQStageCount> KQStageTimings::seconds()
{
    std::array<double, KQStageCount> result {};
    for (int i = 0; i < KQStageCount; ++i)
        result[size_t(i)] = double(nanoseconds[size_t(i)].load(std::memory_order_relaxed)) / 1e9;
    return result;
}

const char *KQStageTimings::nameOf(KQStage stage)
{
    static const char *const names[KQStageCount]
        = {"read", "decode", "colour", "resample", "draw", "encode", "metadata", "write"};
    return names[int(stage)];
}

KQStageTimer::KQStageTimer(KQStage stage)
    : m_stage(stage)
    , m_isOn(KQStageTimings::isEnabled())
{
    if (!m_isOn)
        return;
    m_start = Clock::now();
    m_outer = innermost;
    // Pauses the outer timer. If "read" runs from 0 to 6 s with "decode" inside from 2 to 5 s,
    // read gets 2 + 1 = 3 s and decode 3 s.
    if (m_outer)
        m_outer->credit(m_start);
    innermost = this;
}

KQStageTimer::~KQStageTimer()
{
    if (!m_isOn)
        return;
    const Clock::time_point now = Clock::now();
    credit(now);
    innermost = m_outer;
    if (m_outer)
        m_outer->m_start = now;
}

void KQStageTimer::credit(Clock::time_point now)
{
    const auto spent = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_start).count();
    nanoseconds[size_t(m_stage)].fetch_add(spent, std::memory_order_relaxed);
    m_start = now;
}
