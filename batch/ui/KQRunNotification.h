#pragma once

#include <QString>

class QDBusConnection;

// The desktop notification that a batch run has ended, over the freedesktop
// Notifications service (org.freedesktop.Notifications on the session bus):
// worth sending when the run went on for a while and the user has gone to
// another window meanwhile.
class KQRunNotification
{
public:
    // Runs shorter than this end under the user's eyes.
    static constexpr qint64 defaultMinimumMilliseconds = 10000;

    static bool isWorthSending(qint64 runMilliseconds, qint64 minimumMilliseconds, bool isWindowActive)
    {
        return runMilliseconds > minimumMilliseconds && !isWindowActive;
    }

    // Asks the service on bus to show summary and body under the
    // application's name and icon, without waiting for it. False when bus is
    // not connected (no service is then asked).
    static bool send(const QDBusConnection &bus, const QString &summary, const QString &body);
};
