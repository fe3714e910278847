#pragma once

#include <csignal>
#include <functional>
#include <thread>

// Turns Ctrl-C and termination (SIGINT, SIGTERM) into a call of cancel on a
// thread of its own, the signals being blocked everywhere else. A stop
// stops: a second signal, or the process still running graceMs after the
// first, ends it at once with status 130. Nothing is lost that way where files
// appear only when complete, and child processes made to die with their
// parent go with it. Make it before any other thread: they all inherit the
// blocked signals.
class KQInterruptWatcher
{
public:
    static constexpr int defaultGraceMs = 800;

    explicit KQInterruptWatcher(std::function<void()> cancel, int graceMs = defaultGraceMs);
    ~KQInterruptWatcher();

    // Whether the process was interrupted: long work that no cancel reaches
    // (a child process being waited on, an import) polls it. Any thread.
    static bool isInterrupted();

    KQInterruptWatcher(const KQInterruptWatcher &) = delete;
    KQInterruptWatcher &operator=(const KQInterruptWatcher &) = delete;

private:
    sigset_t m_signals;
    std::thread m_thread;
};
