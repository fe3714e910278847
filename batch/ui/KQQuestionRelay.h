#pragma once

#include "platform/ui/KQAlert.h"

#include <QPointer>
#include <QWidget>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// Carries a question from a worker thread to a window-modal alert on the main
// thread and its answer back. The worker waits; the main thread never does,
// so its event loop keeps running while the alert is up. abandon() answers
// every question waiting and every later one with its fallback at once, so a
// main thread that ends the run (and waits for its thread) cannot deadlock.
// Made with std::make_shared: an alert answered after the relay is gone finds nothing.
class KQQuestionRelay : public std::enable_shared_from_this<KQQuestionRelay>
{
public:
    // window must be a main-thread widget; the alerts are its sheets.
    explicit KQQuestionRelay(QWidget *window);

    // On a worker thread: shows request and returns the index of the button
    // pressed, or fallback once abandoned.
    int ask(const KQAlertRequest &request, int fallback);
    // On the main thread.
    void abandon();

private:
    QPointer<QWidget> m_window;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<int> m_answer;
    quint64 m_serial = 0;
    bool m_isAbandoned = false;
};
