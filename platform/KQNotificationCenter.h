#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <mutex>
#include <vector>

class QObject;

// The process-wide notification bus. Names are the constants of
// KQNotificationNames.h. Observers always run on the main thread: a post from
// the main thread is delivered before post() returns, a post from any other
// thread is queued to the main thread.
class KQNotificationCenter
{
public:
    using Handler = std::function<void(const QVariant &object)>;

    static KQNotificationCenter &defaultCenter();

    // Registers handler for name. The observation ends when context is
    // destroyed or removeObserver(token) is called. Returns the token.
    int addObserver(const QString &name, QObject *context, Handler handler);
    void removeObserver(int token);
    void removeObservers(QObject *context);

    void post(const QString &name, const QVariant &object = {});

private:
    struct Observer
    {
        int token;
        QString name;
        QPointer<QObject> context;
        Handler handler;
    };

    void deliver(const QString &name, const QVariant &object);

    std::mutex m_mutex;
    std::vector<Observer> m_observers;
    int m_nextToken = 1;
};
