#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The editor as a freedesktop application on the session bus: the name
// org.ovelin.Ovelin, and org.freedesktop.Application at /org/ovelin/Ovelin.
// A second `ovelin photo.jpg`, a file manager's "Open With", or the desktop
// starting the entry hands its photos to the editor that runs already
// instead of opening a window of its own. Without a session bus the editor
// simply runs alone.
class KQApplicationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static constexpr const char *serviceName = "org.ovelin.Ovelin";
    static constexpr const char *objectPath = "/org/ovelin/Ovelin";
    // The platform-data key of Open that carries the editor's --profile.
    static constexpr const char *profileKey = "org.ovelin.profile";

    enum class Registration {
        Registered, // this process owns the name: it is the editor
        Taken, // another process owns it: hand the request to it
        NoBus, // no session bus: run alone
    };

    explicit KQApplicationService(QObject *parent = nullptr);

    // Exports this object and asks for the name, without queueing for it.
    Registration registerOn(QDBusConnection connection);

    // Hands photos (absolute paths, possibly none) and a profile name to the
    // editor that owns the name: Open when there are photos or a profile,
    // else Activate. False, with the bus's reason in *error, when it does
    // not answer within a few seconds.
    static bool forward(
        QDBusConnection connection, const QStringList &paths, const QString &profile, QString *error);

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);
    Q_SCRIPTABLE void Open(const QStringList &uris, const QVariantMap &platformData);
    Q_SCRIPTABLE void ActivateAction(
        const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

signals:
    // The window is wanted in front.
    void activated();
    // Photos to import (local paths) and a profile to apply (may be empty).
    void openRequested(const QStringList &paths, const QString &profile);
};
