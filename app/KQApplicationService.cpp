/*
 * Lets a running editor serve later starts over D-Bus. A process calls registerOn; if the name is
 * taken, forward can pass its photos and profile to the owner by calling Open or Activate there,
 * and the owner's slots turn the call into openRequested and activated. Both sides use the same
 * service name, object path and profile key, so these cannot change on one side only.
 */
#include "app/KQApplicationService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QUrl>

namespace {

// How long a second instance waits for the first to take its photos; a
// hung editor must not hang the one started after it.
constexpr int forwardTimeoutMs = 5000;

// Has to match the "D-Bus Interface" class info in the header, or the calls made by forward reach
// no method.
constexpr const char *interfaceName = "org.freedesktop.Application";

} // namespace

KQApplicationService::KQApplicationService(QObject *parent)
    : QObject(parent)
{ }

KQApplicationService::Registration KQApplicationService::registerOn(QDBusConnection connection)
{
    if (!connection.isConnected() || !connection.interface())
        return Registration::NoBus;
    // The object is exported before the name is claimed, so whoever sees the name finds the object
    // behind it.
    if (!connection.registerObject(QLatin1String(objectPath), this, QDBusConnection::ExportScriptableSlots))
        return Registration::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = connection.interface()->registerService(QLatin1String(serviceName),
            QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return Registration::Registered;
    // Without the name the export is withdrawn. An invalid reply means the request itself failed,
    // which counts as having no bus.
    connection.unregisterObject(QLatin1String(objectPath));
    return reply.isValid() ? Registration::Taken : Registration::NoBus;
}

bool KQApplicationService::forward(
    QDBusConnection connection, const QStringList &paths, const QString &profile, QString *error)
{
    const bool opens = !paths.isEmpty() || !profile.isEmpty();
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(serviceName), QLatin1String(objectPath),
        QLatin1String(interfaceName), opens ? QStringLiteral("Open") : QStringLiteral("Activate"));
    QVariantMap platformData;
    if (!profile.isEmpty())
        platformData.insert(QLatin1String(profileKey), profile);
    if (opens) {
        QStringList uris;
        for (const QString &path : paths)
            uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        call << uris;
    }
    call << platformData;
    const QDBusMessage reply = connection.call(call, QDBus::Block, forwardTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (error)
        *error = reply.errorMessage();
    return false;
}

void KQApplicationService::Activate(const QVariantMap &)
{
    emit activated();
}

void KQApplicationService::Open(const QStringList &uris, const QVariantMap &platformData)
{
    // File managers send file: URIs; plain absolute paths are taken too.
    // Other schemes name nothing this editor can read.
    QStringList paths;
    for (const QString &uri : uris) {
        const QUrl url(uri);
        if (url.isLocalFile())
            paths << url.toLocalFile();
        else if (uri.startsWith('/'))
            paths << uri;
    }
    // The request goes out before activated, so openPhotos has run when the window is brought to
    // the front.
    emit openRequested(paths, platformData.value(QLatin1String(profileKey)).toString());
    emit activated();
}

void KQApplicationService::ActivateAction(const QString &, const QVariantList &, const QVariantMap &)
{
    // The desktop entry declares no actions: starting it is Activate.
    emit activated();
}
