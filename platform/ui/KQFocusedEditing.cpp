/*
 * Asks a widget whether it claims a key by sending it a shortcut override, and delivers the key as
 * a press and release only if it does.
 */
#include "platform/ui/KQFocusedEditing.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace {

QKeyEvent keyEvent(QEvent::Type type, const QKeySequence &keys)
{
    // The commands' keys type nothing: the event carries no text.
    const QKeyCombination combination = keys[0];
    return QKeyEvent(type, combination.key(), combination.keyboardModifiers());
}

} // namespace

bool KQFocusedEditing::takes(QWidget *focus, const QKeySequence &keys)
{
    // The check for an empty sequence also guards keyEvent(), which reads the first combination.
    if (!focus || keys.isEmpty() || !focus->isEnabled())
        return false;
    QKeyEvent override = keyEvent(QEvent::ShortcutOverride, keys);
    // Qt events start out accepted, so without this a widget that ignores the override would seem
    // to claim the key.
    override.ignore();
    QCoreApplication::sendEvent(focus, &override);
    return override.isAccepted();
}

bool KQFocusedEditing::send(QWidget *focus, const QKeySequence &keys)
{
    if (!takes(focus, keys))
        return false;
    QKeyEvent press = keyEvent(QEvent::KeyPress, keys);
    QCoreApplication::sendEvent(focus, &press);
    QKeyEvent release = keyEvent(QEvent::KeyRelease, keys);
    QCoreApplication::sendEvent(focus, &release);
    return true;
}
