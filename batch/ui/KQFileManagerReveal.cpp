/*
 * Asks the desktop's file manager over D-Bus to select a file, and opens the containing folder
 * when that gets no proper reply.
 */
#include "batch/ui/KQFileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool KQFileManagerReveal::reveal(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        // ShowItems takes a list of URIs and a startup id, so the second string must be sent even
        // when empty.
        call << QStringList {QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
        // A short wait: without a file manager on the bus the answer is an error at once.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        // An error or a timeout falls through to the folder; the caller is blocked until then.
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}
