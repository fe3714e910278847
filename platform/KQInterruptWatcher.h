#pragma once

#include <csignal>
#include <functional>
#include <thread>

// Turns Ctrl-C and termination (SIGINT, SIGTERM) into a call of cancel on a
// thread of its own, the signals being blocked everywhere else; a second one
// ends the process at once with status 130 (nothing is lost where files
// appear only when complete). Make it before any other thread: they all
// inherit the blocked signals.
class KQInterruptWatcher
{
public:
    explicit KQInterruptWatcher(std::function<void()> cancel);
    ~KQInterruptWatcher();

    KQInterruptWatcher(const KQInterruptWatcher &) = delete;
    KQInterruptWatcher &operator=(const KQInterruptWatcher &) = delete;

private:
    sigset_t m_signals;
    std::thread m_thread;
};
