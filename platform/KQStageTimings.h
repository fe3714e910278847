#pragma once

#include <array>
#include <chrono>
#include <cstdint>

// The stages a photo goes through on its way to an output file.
enum class KQStage { Read, Decode, Colour, Resample, Draw, Encode, Metadata, Write };
inline constexpr int KQStageCount = int(KQStage::Write) + 1;

// The time a process spends in each stage, summed over all its threads: for
// `ovelin-batch --timings`. Off until switched on, and then still cheap: a
// scope costs two clock readings. Stages nest exclusively: the time of an
// inner scope (a read inside a decode) counts for the inner stage only.
namespace KQStageTimings {

// Switch on before any work starts; never switched off.
void enable();
bool isEnabled();

// The seconds of each stage so far, in the order of KQStage.
std::array<double, KQStageCount> seconds();

// The stage's name as printed: "read", "decode", …
const char *nameOf(KQStage stage);

} // namespace KQStageTimings

// Counts the time from its construction to its destruction for stage, less
// that of the scopes nested in it on the same thread. Does nothing while the
// timings are off.
class KQStageTimer
{
public:
    explicit KQStageTimer(KQStage stage);
    ~KQStageTimer();

    KQStageTimer(const KQStageTimer &) = delete;
    KQStageTimer &operator=(const KQStageTimer &) = delete;

private:
    using Clock = std::chrono::steady_clock;
    void credit(Clock::time_point now);

    KQStage m_stage;
    bool m_isOn;
    Clock::time_point m_start;
    KQStageTimer *m_outer = nullptr;
};
