#pragma once

#include <condition_variable>
#include <mutex>

// Pause and cancel of a batch run, set from any thread (the progress sheet's
// buttons, a signal handler's relay) and seen by the run at its gates: before
// a photo is decoded, before it is named and before it is written. Files
// already written stay when the run is cancelled.
class KQBatchControl
{
public:
    // The run waits at its next gate until resume() or cancel().
    void pause();
    void resume();
    // The run stops at its next gate; cannot be undone.
    void cancel();

    bool isPausing() const;
    bool isCancelled() const;

    // Blocks while paused. Returns false when the run is cancelled.
    bool waitAtGate() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_isPausing = false;
    bool m_isCancelled = false;
};
