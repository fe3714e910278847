#include "batch/ui/KQRunNotification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

bool KQRunNotification::send(const QDBusConnection &bus, const QString &summary, const QString &body)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage notify = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's).
    notify << QCoreApplication::applicationName() << 0u << QStringLiteral("org.ovelin.Ovelin") << summary
           << body << QStringList()
           << QVariantMap {{QStringLiteral("desktop-entry"), QStringLiteral("org.ovelin.Ovelin")}} << -1;
    // No service on the bus answers with an error nobody needs to wait for.
    return QDBusConnection(bus).send(notify);
}
