#include "platform/KQInterruptWatcher.h"

#include <atomic>
#include <pthread.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_isInterrupted {false};

} // namespace

bool KQInterruptWatcher::isInterrupted()
{
    return g_isInterrupted.load(std::memory_order_relaxed);
}

KQInterruptWatcher::KQInterruptWatcher(std::function<void()> cancel, int graceMs)
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    // Only the destructor sends it, to end the watching thread.
    sigaddset(&m_signals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    try {
        m_thread = std::thread([this, graceMs, cancel = std::move(cancel)] {
            for (bool isCancelled = false;;) {
                int signal = 0;
                if (isCancelled) {
                    // Work that does not heed the cancel (a drawing in flight)
                    // is abandoned when the grace time is over.
                    const timespec grace = {graceMs / 1000, long(graceMs % 1000) * 1000000L};
                    signal = sigtimedwait(&m_signals, nullptr, &grace);
                    if (signal == SIGUSR2)
                        return;
                    _exit(130);
                }
                if (sigwait(&m_signals, &signal) != 0 || signal == SIGUSR2)
                    return;
                isCancelled = true;
                g_isInterrupted = true;
                cancel();
            }
        });
    } catch (const std::system_error &) {
        // No thread to watch with: the signals keep their default, which
        // ends the process at once (still nothing partial is left).
        pthread_sigmask(SIG_UNBLOCK, &m_signals, nullptr);
    }
}

KQInterruptWatcher::~KQInterruptWatcher()
{
    if (!m_thread.joinable())
        return;
    pthread_kill(m_thread.native_handle(), SIGUSR2);
    m_thread.join();
}
