#pragma once

#include <QString>

// Shows a file selected in the desktop's file manager: through the
// freedesktop file manager's D-Bus interface (org.freedesktop.FileManager1
// ShowItems), else by opening the folder that holds it with its default
// handler. False when neither worked.
namespace KQFileManagerReveal {

bool reveal(const QString &file);

} // namespace KQFileManagerReveal
