#include "platform/KQInterruptWatcher.h"

#include <pthread.h>
#include <unistd.h>

KQInterruptWatcher::KQInterruptWatcher(std::function<void()> cancel)
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    // Only the destructor sends it, to end the watching thread.
    sigaddset(&m_signals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    m_thread = std::thread([this, cancel = std::move(cancel)] {
        for (bool isCancelled = false;;) {
            int signal = 0;
            if (sigwait(&m_signals, &signal) != 0 || signal == SIGUSR2)
                return;
            if (isCancelled)
                _exit(130);
            isCancelled = true;
            cancel();
        }
    });
}

KQInterruptWatcher::~KQInterruptWatcher()
{
    pthread_kill(m_thread.native_handle(), SIGUSR2);
    m_thread.join();
}
