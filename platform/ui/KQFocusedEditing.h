#pragma once

class QKeySequence;
class QWidget;

// The window's Edit commands act on the control with the focus whenever that
// control edits with their keys: a text field cuts its own selection, the
// strip deletes its own photo. A control says so as Qt controls do, by
// accepting the shortcut override of the key; the window then hands the key
// to it, so a command chosen from the menu does what its key would.
namespace KQFocusedEditing {

// Whether focus takes keys (their first key) as its own.
bool takes(QWidget *focus, const QKeySequence &keys);
// Gives focus the key press and release of keys, when it takes them; false when it does not.
bool send(QWidget *focus, const QKeySequence &keys);

} // namespace KQFocusedEditing
