/*
 * Blocks a worker on a condition variable until an alert's callback stores the pressed button or
 * abandon() is called. The mutex guards the answer, the serial and the abandoned flag.
 */
#include "batch/ui/KQQuestionRelay.h"

#include <QMetaObject>

KQQuestionRelay::KQQuestionRelay(QWidget *window)
    : m_window(window)
{ }

int KQQuestionRelay::ask(const KQAlertRequest &request, int fallback)
{
    std::unique_lock lock(m_mutex);
    if (m_isAbandoned || !m_window)
        return fallback;
    const quint64 serial = ++m_serial;
    m_answer.reset();
    QWidget *window = m_window;
    // Released so that the main thread can take the mutex to answer or abandon.
    lock.unlock();
    const std::weak_ptr<KQQuestionRelay> relay = weak_from_this();
    QMetaObject::invokeMethod(
        window,
        [relay, window, request, serial] {
            if (relay.expired())
                return;
            KQAlert::open(window, request, [relay, serial](int pressed) {
                const std::shared_ptr<KQQuestionRelay> self = relay.lock();
                if (!self)
                    return;
                const std::lock_guard guard(self->m_mutex);
                // A late answer to an earlier question carries an old serial and is dropped.
                if (serial == self->m_serial && !self->m_isAbandoned) {
                    self->m_answer = pressed;
                    self->m_answered.notify_all();
                }
            });
        },
        Qt::QueuedConnection);
    lock.lock();
    // The predicate also covers an answer that arrives before the wait begins, and spurious
    // wakeups.
    m_answered.wait(lock, [&] { return m_answer.has_value() || m_isAbandoned; });
    return m_answer.value_or(fallback);
}

void KQQuestionRelay::abandon()
{
    const std::lock_guard guard(m_mutex);
    m_isAbandoned = true;
    m_answered.notify_all();
}
