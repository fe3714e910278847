/*
 * Two flags share one mutex; waitAtGate() sleeps on the condition variable until one of them lets
 * it go on.
 */
#include "batch/KQBatchControl.h"

void KQBatchControl::pause()
{
    std::lock_guard lock(m_mutex);
    // No notify: waiters wake only for resume() or cancel().
    m_isPausing = true;
}

void KQBatchControl::resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_isPausing = false;
    }
    m_changed.notify_all();
}

void KQBatchControl::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_isCancelled = true;
    }
    m_changed.notify_all();
}

bool KQBatchControl::isPausing() const
{
    std::lock_guard lock(m_mutex);
    return m_isPausing;
}

bool KQBatchControl::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_isCancelled;
}

bool KQBatchControl::waitAtGate() const
{
    std::unique_lock lock(m_mutex);
    // Cancelling ends the wait even while m_isPausing is still true.
    m_changed.wait(lock, [this] { return !m_isPausing || m_isCancelled; });
    return !m_isCancelled;
}
