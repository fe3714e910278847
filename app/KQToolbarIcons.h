#pragma once

#include <QIcon>
#include <QString>

// The icon of the desktop's theme named name (a freedesktop name such as
// "document-export"), or, where the theme has none (a desktop without a
// theme), the one drawn for this program, resources/icons/toolbar/NAME.svg,
// drawn by the program's own SVG renderer. A null icon for a name that has
// neither.
QIcon KQToolbarIcon(const QString &name);
