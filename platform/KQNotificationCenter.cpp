/*
 * Keeps a list of handlers keyed by name and calls those matching a posted name. The add and
 * remove calls edit the list under one mutex. post either calls deliver at once or queues it to
 * the application object's thread; deliver copies the matching entries under the mutex and calls
 * them after releasing it.
 */
#include "platform/KQNotificationCenter.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <algorithm>

KQNotificationCenter &KQNotificationCenter::defaultCenter()
{
    static KQNotificationCenter center;
    return center;
}

int KQNotificationCenter::addObserver(const QString &name, QObject *context, Handler handler)
{
    std::lock_guard lock(m_mutex);
    const int token = m_nextToken++;
    m_observers.push_back({token, name, context, std::move(handler)});
    return token;
}

void KQNotificationCenter::removeObserver(int token)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [token](const Observer &o) { return o.token == token; });
}

void KQNotificationCenter::removeObservers(QObject *context)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [context](const Observer &o) { return o.context == context; });
}

void KQNotificationCenter::post(const QString &name, const QVariant &object)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue to, so the handlers run on the
    // calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        deliver(name, object);
        return;
    }
    QMetaObject::invokeMethod(
        app, [this, name, object] { deliver(name, object); }, Qt::QueuedConnection);
}

void KQNotificationCenter::deliver(const QString &name, const QVariant &object)
{
    // Handlers may add or remove observers, so run them outside the lock from a copy.
    std::vector<Observer> matching;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_observers, [](const Observer &o) { return o.context.isNull(); });
        for (const Observer &o : m_observers)
            if (o.name == name)
                matching.push_back(o);
    }
    for (const Observer &o : matching) {
        // An earlier handler of this round may have destroyed this context; its QPointer is then
        // null and the handler is skipped.
        if (!o.context.isNull())
            o.handler(object);
    }
}
