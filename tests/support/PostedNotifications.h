#pragma once

#include "platform/KQNotificationCenter.h"

#include <QObject>
#include <QStringList>

// Records, in order, which of the given notifications are posted while it lives.
class PostedNotifications
{
public:
    explicit PostedNotifications(const QStringList &names)
    {
        for (const QString &name : names)
            KQNotificationCenter::defaultCenter().addObserver(
                name, &m_context, [this, name](const QVariant &) { m_posted << name; });
    }

    QStringList takeAll() { return std::exchange(m_posted, {}); }

private:
    QObject m_context;
    QStringList m_posted;
};
