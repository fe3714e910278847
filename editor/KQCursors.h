#pragma once

#include "editor/KQCursorShape.h"

#include <QCursor>

#include <optional>

// The Qt cursor of each canvas cursor shape: the system's resize and hand
// cursors, and a drawn circular arrow for rotation (hot spot at its centre).
namespace KQCursors {

// None for KQCursorShape::Keep.
std::optional<QCursor> cursorFor(KQCursorShape shape);

} // namespace KQCursors
